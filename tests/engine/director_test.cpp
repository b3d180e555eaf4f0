/*
 * Checks how the director fits a fixed design size into frames of other shapes, how touches come
 * back through the same mapping, and how its frame clock drives actions and scene changes. Each
 * test opens its own HeadlessSession before it asks for the director, then builds a scene, steps
 * frames and reads the result from a captured picture or a listener. Time is counted in frames of
 * a sixtieth of a second, so positions and blends can be worked out exactly. Design points count
 * upwards from the bottom left, pixels downwards from the top left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "engine/input/Touch.h"
#include "engine/actions/MoveBy.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;

namespace {

// The scale is the smaller of the two frame-to-design ratios, and the viewport is the design area
// in frame pixels with y counted from the top. For 768x1024 the ratios are 1.2 and 0.901408; 640
// points then take 576.9 pixels, from 95.55 to 672.45, and the expected 95 and 578 are those edges
// rounded outwards to 95 and 673.
struct ShowAllCase {
    int frameWidth;
    int frameHeight;
    float designWidth;
    float designHeight;
    float scale;
    PixelRect viewport;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShowAllCase.
void PrintTo(const ShowAllCase& c, std::ostream* os) {
    *os << c.frameWidth << "x" << c.frameHeight << " frame";
}

class ShowAll : public ::testing::TestWithParam<ShowAllCase> {
  protected:
    void SetUp() override { setLogEcho(false); }
};

TEST_P(ShowAll, ScalesUniformlyWithBarsAndMapsTouchesLikeTheDrawing) {
    const ShowAllCase& c = GetParam();
    HeadlessSession session({c.frameWidth, c.frameHeight});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(c.designWidth, c.designHeight);
    EXPECT_EQ(director->getWinSize(), Size(c.designWidth, c.designHeight));
    EXPECT_NEAR(director->getContentScale(), c.scale, 1e-4);
    PixelRect viewport = director->getViewportInPixels();
    EXPECT_EQ(viewport.x, c.viewport.x);
    EXPECT_EQ(viewport.y, c.viewport.y);
    EXPECT_EQ(viewport.width, c.viewport.width);
    EXPECT_EQ(viewport.height, c.viewport.height);

    // A white design area on black bars; an 8 × 8 point red square at a chosen design point.
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    RefPtr<Sprite> marker = Sprite::createWithTexture(
        Texture2D::createWithImage(enginetest::solidImage(8, 8, Color4B(255, 0, 0, 255))));
    // A quarter across and three quarters up is off centre both ways, so a flipped or swapped axis
    // would miss the marker. In the 800x1136 frame the point (160, 852) lands on pixel (240, 284):
    // 80 + 160 across, 1136 - 852 down.
    const Vec2 target{c.designWidth * 0.25f, c.designHeight * 0.75f};
    marker->setPosition(target);
    scene->addChild(marker);
    Vec2 touched;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch) {
        touched = touch->getLocation();
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runWithScene(scene);
    session.stepFrame();

    Image frame = session.captureFrame();
    Vec2 pixel = director->convertDesignToPixel(target);
    EXPECT_EQ(frame.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y)),
              Color4B(255, 0, 0, 255))
        << "the marker is drawn where the mapping says";
    // A bar exists only where the viewport is inset, so frames of the design's own shape skip both
    // checks.
    if (viewport.x > 0) {
        EXPECT_EQ(frame.pixel(0, c.frameHeight / 2), Color4B(0, 0, 0, 255)) << "side bar";
    }
    if (viewport.y > 0) {
        EXPECT_EQ(frame.pixel(c.frameWidth / 2, 0), Color4B(0, 0, 0, 255)) << "top bar";
    }
    // This pixel is one row inside the viewport's top edge and halfway across, clear of the
    // marker; with the bar checks it pins down where the white area starts.
    EXPECT_EQ(frame.pixel(viewport.x + viewport.width / 2, viewport.y + 1),
              Color4B(255, 255, 255, 255));

    // A touch on that pixel arrives at the design point.
    director->handleTouchDown(0, pixel);
    EXPECT_NEAR(touched.x, target.x, 1e-2);
    EXPECT_NEAR(touched.y, target.y, 1e-2);
    // A whole pixel of slack is needed because the viewport is rounded and the mapping is not:
    // 95.55 against 95 in the 768x1024 case.
    Vec2 corner = director->convertDesignToPixel({0.0f, c.designHeight});
    EXPECT_NEAR(corner.x, static_cast<float>(viewport.x), 1.0f);
    EXPECT_NEAR(corner.y, static_cast<float>(viewport.y), 1.0f)
        << "the design's top-left corner is the viewport's";
}

// The 480x800 row has no bars because its design height is 800 / 0.75, which makes both ratios
// 0.75. The 640x1600 row leaves 1600 - 1136 = 464 spare rows, 232 for each bar.
INSTANTIATE_TEST_SUITE_P(
    FrameSizes, ShowAll,
    ::testing::Values(ShowAllCase{640, 1136, 640, 1136, 1.0f, {0, 0, 640, 1136}},
                      ShowAllCase{320, 568, 640, 1136, 0.5f, {0, 0, 320, 568}},
                      // wider than the design: bars left and right
                      ShowAllCase{800, 1136, 640, 1136, 1.0f, {80, 0, 640, 1136}},
                      // taller than the design: bars above and below
                      ShowAllCase{640, 1600, 640, 1136, 1.0f, {0, 232, 640, 1136}},
                      ShowAllCase{480, 800, 640, 1066.6667f, 0.75f, {0, 0, 480, 800}},
                      ShowAllCase{768, 1024, 640, 1136, 0.901408f, {95, 0, 578, 1024}}),
    [](const ::testing::TestParamInfo<ShowAllCase>& param) {
        // These names must be unique within the suite, so two rows may not share a frame size.
        return std::to_string(param.param.frameWidth) + "x" +
               std::to_string(param.param.frameHeight);
    });

TEST(DirectorFullBleed, TheSceneGoesOnIntoTheBarsWhileTouchesThereGoNowhere) {
    setLogEcho(false);
    HeadlessSession session({640, 1600});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 1136);
    // At scale 1 the two bars of 232 pixels put the frame's bottom edge at -232 in design points
    // and its top at 1368.
    const Rect frame = director->getFrameRectInDesign();
    EXPECT_FLOAT_EQ(frame.getMinX(), 0.0f);
    EXPECT_FLOAT_EQ(frame.getMinY(), -232.0f);
    EXPECT_FLOAT_EQ(frame.size.width, 640.0f);
    EXPECT_FLOAT_EQ(frame.size.height, 1600.0f);

    // A green background laid out over the whole frame, a listener over all of it too.
    RefPtr<Scene> scene = Scene::create();
    RefPtr<LayerColor> background =
        LayerColor::create(Color4B(0, 128, 0, 255), frame.size.width, frame.size.height);
    // Without this shift the layer would start at the design's bottom edge and leave the lower bar
    // uncovered.
    background->setPosition(frame.origin);
    scene->addChild(background);
    int touches = 0;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*) {
        ++touches;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runWithScene(scene);
    session.stepFrame();
    const Color4B green(0, 128, 0, 255);
    EXPECT_EQ(session.captureFrame().pixel(320, 10), Color4B(0, 0, 0, 255)) << "black bars";
    EXPECT_EQ(director->getDrawnAreaInPixels().height, 1136);

    // The switch shows in the picture only after another frame is drawn, hence the step before the
    // capture.
    director->setFullBleed(true);
    session.stepFrame();
    const Image bled = session.captureFrame();
    EXPECT_EQ(bled.pixel(320, 10), green) << "top bar";
    EXPECT_EQ(bled.pixel(320, 1590), green) << "bottom bar";
    EXPECT_EQ(bled.pixel(320, 800), green) << "design area";
    EXPECT_EQ(director->getDrawnAreaInPixels().height, 1600);

    // Full bleed is still on here, so this shows that it widens the drawing and not the area that
    // takes touches. Row 10 lies in the top bar, which ends at row 232, while row 800 is the
    // middle of the design area.
    director->handleTouchDown(0, {320, 10});
    director->handleTouchUp(0, {320, 10});
    EXPECT_EQ(touches, 0) << "a touch on a bar reaches no listener";
    director->handleTouchDown(0, {320, 800});
    director->handleTouchUp(0, {320, 800});
    EXPECT_EQ(touches, 1);
    director->setFullBleed(false);
    // The listener's lambda holds a reference to the local counter, so it is taken out before the
    // counter goes away.
    director->getEventDispatcher()->removeEventListener(listener.get());
}

TEST(DirectorClock, StoppedAnimationFreezesActionsUntilStartedAgain) {
    setLogEcho(false);
    HeadlessSession session({32, 32});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> node = Node::create();
    scene->addChild(node);
    director->runWithScene(scene);
    // This frame brings the scene up before the move starts, so the 30 frames that follow all
    // count towards the move: half of its second, 30 of 60 points.
    session.stepFrame();
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    session.stepFrames(30);
    director->stopAnimation();
    // These frames must move neither the node nor the clock, which is why the time checked below
    // is 1 + 30 + 30 = 61 frames and not 161.
    session.stepFrames(100);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    director->startAnimation();
    session.stepFrames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_FALSE(director->needsFrames()) << "nothing left to animate";
    EXPECT_NEAR(director->getTimeMilliseconds(), 61 * 1000.0 / 60.0, 1e-6)
        << "headless time is the frame clock";
}

TEST(DirectorClock, CrossFadeBlendsTheScenesAndDropsNewTouches) {
    setLogEcho(false);
    HeadlessSession session({16, 16});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    RefPtr<Scene> black = Scene::create();
    black->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    RefPtr<Scene> white = Scene::create();
    white->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    int touches = 0;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    // Counts the touch and claims it in one expression, as the counter is above zero once raised.
    listener->onTouchBegan = [&](Touch*) { return ++touches > 0; };
    // A fixed priority ties the listener to neither scene, so a count of zero during the fade
    // comes from the fade itself and not from a scene being swapped out.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    director->runWithScene(black);
    session.stepFrame();
    director->replaceScene(white, 0.5f);
    session.stepFrames(16);  // 15 of the 30 frames into the fade
    Color4B middle = session.captureFrame().pixel(8, 8);
    // Halfway between black and white is 127.5; the slack covers rounding in the blend.
    EXPECT_NEAR(middle.r, 128, 3);
    session.touchDown({8, 8});
    session.touchUp({8, 8});
    EXPECT_EQ(touches, 0);
    // These bring the fade to 30 of 30 frames, after which the new scene stands alone and touches
    // arrive again.
    session.stepFrames(15);
    EXPECT_EQ(session.captureFrame().pixel(8, 8), Color4B(255, 255, 255, 255));
    session.touchDown({8, 8});
    EXPECT_EQ(touches, 1);
}

}  // namespace
