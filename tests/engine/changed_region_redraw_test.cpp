// Frames that redraw only where their picture changed, on a screen that keeps its picture
// (the software renderer's surface) and on one that does not (a window's back buffer, kept
// in an off-screen frame instead): each equals the same frame drawn whole, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/runtime/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/nodes/DrawNode.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "tests/engine/support/ForwardingDevice.h"

using namespace engine;

namespace {

// The frame has 727040 pixels. The test below allows a partial redraw less than a quarter of them,
// 181760.
constexpr int frameWidth = 640;
constexpr int frameHeight = 1136;

// A screen like a window's back buffer: what was shown is gone when the next frame begins.
class ForgetfulScreen final : public enginetest::ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    // Counts requests so the test can tell a reused off-screen frame from one made anew each time.
    TextureHandle createTargetTexture(int width, int height) override {
        ++targetsMade;
        return inner().createTargetTexture(width, height);
    }
    // The first target change after a present wipes the screen to magenta. A renderer that wrongly
    // relies on the old picture then leaves magenta where it did not draw, and the pixel
    // comparison fails.
    bool setTarget(TextureHandle target) override {
        if (shown_) {
            // Reset before the wipe, so later target changes within the same frame keep what has
            // been drawn.
            shown_ = false;
            inner().setTarget(0);
            // A clip left from the previous frame would limit the clear to a part of the screen.
            inner().setClip(nullptr);
            inner().clear(Color4B(255, 0, 255, 255));
        }
        return inner().setTarget(target);
    }
    void present() override {
        inner().present();
        shown_ = true;
    }
    // Tells the renderer that it must keep the picture elsewhere if it wants to redraw only a
    // part.
    bool keepsScreenBetweenFrames() const override { return false; }

    int targetsMade = 0;

  private:
    bool shown_ = false;
};

// Colour varies along both axes, so a part drawn from the wrong place in the picture shows up as
// different pixels. With round set, pixels outside the inscribed circle get alpha 0.
RefPtr<Texture2D> gradient(int width, int height, bool round) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Measured from the pixel's centre and scaled to the range -0.5 to 0.5. For a width of
            // 72, x = 0 gives about -0.493, and the circle's radius is 0.5, hence the 0.25 above
            // its square.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
            const bool inside = !round || dx * dx + dy * dy < 0.25f;
            image.setPixel(
                x, y,
                Color4B(static_cast<std::uint8_t>(x * 255 / width),
                        static_cast<std::uint8_t>(y * 255 / height), 160, inside ? 230 : 0));
        }
    }
    return Texture2D::createWithImage(image);
}

// A board-like picture at one texel per pixel, markers that pulse over it and over a stretched
// picture, a turning and a moving picture, a moving outline, a fading light, and a picture that
// comes and goes.
RefPtr<Scene> busyScene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 60, 30, 255)), -1);
    RefPtr<Sprite> board = Sprite::createWithTexture(gradient(600, 600, false));
    board->setPosition(320, 560);
    scene->addChild(board, 0);
    RefPtr<Texture2D> disc = gradient(72, 72, true);
    for (int i = 0; i < 6; ++i) {
        RefPtr<Sprite> marker = Sprite::createWithTexture(disc);
        // The row repeats every three markers: the first stands at (100, 300) and the fifth at
        // (404, 376).
        marker->setPosition(100.0f + 76.0f * static_cast<float>(i), 300.0f + 76.0f * (i % 3));
        marker->setScale(0.15f);
        // Each pulse takes 0.45 seconds and then repeats, so the markers both grow and shrink.
        // When shrinking, the area they leave has to be redrawn too.
        marker->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.15f, 1.1f),
                                                                 ScaleTo::create(0.15f, 0.9f),
                                                                 ScaleTo::create(0.15f, 1.0f))));
        scene->addChild(marker, 2);
    }
    // Stretched, half under the first marker: a part of it alone would be sampled otherwise.
    RefPtr<Sprite> stretched = Sprite::createWithTexture(gradient(40, 30, false));
    stretched->setPosition(130, 310);
    stretched->setScale(1.37f, 0.81f);
    scene->addChild(stretched, 1);
    RefPtr<Sprite> turning = Sprite::createWithTexture(disc);
    turning->setPosition(500, 900);
    turning->runAction(RepeatForever::create(RotateBy::create(0.5f, 180.0f)));
    scene->addChild(turning, 3);
    RefPtr<Sprite> moving = Sprite::createWithTexture(disc);
    moving->setPosition(80, 1000);
    // The fractional distance brings the sprite to positions between whole pixels, where the edges
    // of the redrawn area must be rounded outwards.
    moving->runAction(MoveBy::create(1.0f, {300.0f, -20.5f}));
    scene->addChild(moving, 3);
    RefPtr<DrawNode> outline = DrawNode::create();
    outline->drawSolidRect({-30, -10}, {30, 10}, Color4B(255, 255, 255, 200));
    outline->setPosition(320, 150);
    outline->runAction(MoveBy::create(1.0f, {40.0f, 10.0f}));
    scene->addChild(outline, 1);
    RefPtr<Sprite> light = Sprite::createWithTexture(disc);
    // Additive light drawn twice over the same pixels would be brighter, so what lies below must
    // be restored before it is drawn again.
    light->setBlendMode(BlendMode::additive);
    light->setPosition(250, 420);
    light->runAction(FadeTo::create(1.0f, 0));
    scene->addChild(light, 4);
    // The scene holds this action, so a RefPtr to the scene inside the callback would form a cycle
    // and keep it alive. The texture is captured by value and stays available until the visitor is
    // made.
    Scene* raw = scene.get();
    scene->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([raw, disc] {
                                          RefPtr<Sprite> visitor = Sprite::createWithTexture(disc);
                                          visitor->setPosition(400, 600);
                                          // Appears after 0.2 seconds and is removed by its tag
                                          // 0.3 seconds later, which covers a node without an
                                          // earlier place and one without a new place.
                                          raw->addChild(visitor, 2, 77);
                                      }),
                                      DelayTime::create(0.3f),
                                      CallFunc::create([raw] { raw->removeChildByTag(77); })));
    return scene;
}

struct ScreenCase {
    const char* name;
    bool forgetful;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class ChangedRegionRedraw : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ChangedRegionRedraw, EveryFrameEqualsTheSameFrameDrawnWhole) {
    setLogEcho(false);
    HeadlessSession session({frameWidth, frameHeight});
    ASSERT_TRUE(session.isReady());
    ForgetfulScreen* forgetful = nullptr;
    if (GetParam().forgetful) {
        Backend* backend = Engine::backend();
        // The wrapper takes over the session's own device, so drawing still reaches the real
        // surface. The plain pointer is only for reading the count later.
        auto device = std::make_unique<ForgetfulScreen>(std::move(backend->render));
        forgetful = device.get();
        backend->render = std::move(device);
        // Installed again because its render device has been replaced since the session set it up.
        Engine::installBackend(backend);
    }
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(frameWidth, frameHeight);
    director->runWithScene(busyScene());
    // The first frame of a new scene has no earlier picture to build on, so it is drawn before the
    // measurement begins.
    session.stepFrame();

    long long largest = 0;
    for (int frame = 0; frame < 70; ++frame) {
        session.stepFrame();
        // Read before the captures below, which may draw and change the figure.
        largest = std::max(largest, director->getLastDrawnPixels());
        const Image partial = session.captureFrame();
        // Both captures show the same moment, since no step lies between them. Redrawing only
        // changes is switched back on afterwards, or the next step would no longer test it.
        director->setRedrawsOnlyChanges(false);
        const Image whole = session.captureFrame();
        director->setRedrawsOnlyChanges(true);
        ASSERT_EQ(partial.pixels, whole.pixels) << "frame " << frame;
    }
    // A few small spots changed; the rest stood as it was.
    EXPECT_LT(largest, frameWidth * frameHeight / 4);
    if (forgetful != nullptr) {
        EXPECT_EQ(forgetful->targetsMade, 1) << "the frame is kept in one target";
    }
    takeRecordedLog();
}

INSTANTIATE_TEST_SUITE_P(Screens, ChangedRegionRedraw,
                         ::testing::Values(ScreenCase{"KeptScreen", false},
                                           ScreenCase{"ForgetfulScreen", true}),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(param.param.name);
                         });

}  // namespace
