/*
 * Sends touches to a button in a headless scene and checks which callbacks fire, which picture
 * shows and which of several buttons gets the touch. A touch changes the button's state at once,
 * but its callbacks run with the next frame, so the tests step a frame before they read the
 * recorder. The recorder lists callback names in order and is emptied between cases. Buttons added
 * to the scene stay there and go on taking touches, so loops that make a new one remove it at the
 * end of each round.
 */
#include "widgets/TouchableSprite.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/BlendMode.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ImageCodec.h"
#include "engine/base/Log.h"
#include "tests/widgets/WidgetStage.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

// The widget stands at the centre of the screen; its 100 x 60 picture spans x 270..370 and
// y 538..598.
constexpr Vec2 centre{320, 568};
// Level with the centre and 130 points right of the picture's edge at 370.
constexpr Vec2 outside{500, 568};

// The callbacks a widget fired, by name, in order.
struct Recorder {
    // The callbacks keep references to this recorder and to the widget, so both must outlive them.
    // Attaching a second recorder replaces the first one's callbacks, which is how two overlapping
    // buttons get separate lists.
    void attach(TouchableSprite& widget) {
        widget.setBeganAction([this, &widget](engine::Node* node) { add("began", node, widget); });
        widget.setMovedAction([this, &widget](engine::Node* node) { add("moved", node, widget); });
        widget.setEndedAction([this, &widget](engine::Node* node) { add("ended", node, widget); });
        widget.setCanceledAction(
            [this, &widget](engine::Node* node) { add("canceled", node, widget); });
    }
    void add(const char* name, engine::Node* node, TouchableSprite& widget) {
        EXPECT_EQ(node, &widget) << "a callback gets the widget itself";
        events.emplace_back(name);
    }
    // Empties the list as it hands it over, so the next check sees only what came after this one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::vector<std::string> events;
};

class TouchableSpriteTest : public WidgetStage {
  protected:
    // A widget on the scene, made the way every screen makes one.
    RefPtr<TouchableSprite> addButton(float additionalWidth = 0, float additionalHeight = 0,
                                      bool opacityControl = true, bool swallow = true,
                                      int priority = 1) {
        RefPtr<TouchableSprite> widget = TouchableSprite::createWithFrame(
            "button.png", 7, additionalWidth, additionalHeight, opacityControl, swallow, priority);
        EXPECT_TRUE(widget);
        widget->setPosition(centre);
        scene->addChild(widget);
        // Every button made here reports to the fixture's recorder until another one is attached.
        recorder.attach(*widget);
        return widget;
    }

    // Asks the hit test directly without sending an event, so nothing is pressed and no callback
    // is set off. The last number is the height of the stage's design resolution.
    bool containsPoint(const TouchableSprite& widget, Vec2 point) {
        const RefPtr<engine::Touch> touch = engine::makeRef<engine::Touch>(1, point, 1136.0f);
        return widget.containsTouchLocation(touch.get());
    }

    Recorder recorder;
};

TEST_F(TouchableSpriteTest, FactoriesSetEveryField) {
    // The numbers all differ, so a factory that mixed up its arguments would be caught below.
    const RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFrame("button.png", 42, 10, 20, true, false, -3);
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isReleased());
    EXPECT_FALSE(widget->isDisabled());
    EXPECT_EQ(widget->getNormalTextureName(), "button.png");
    EXPECT_EQ(widget->getLitTextureName(), "");
    EXPECT_EQ(widget->tag(), 42);
    EXPECT_EQ(widget->getTag(), engine::Node::invalidTag) << "the node's own tag is apart";
    EXPECT_FALSE(widget->isAllowChangeTexture());
    EXPECT_TRUE(widget->isAllowOpacityControl());
    EXPECT_FALSE(widget->isSwallow());
    EXPECT_EQ(widget->getPriority(), -3);
    EXPECT_FALSE(widget->isMovedTap());
    EXPECT_EQ(widget->getAdditionalTouchArea(), engine::Size(10, 20));
    EXPECT_EQ(widget->getTouchAnchorPoint(), Vec2(0.5f, 0.5f));
    // The widget is not on a scene yet, so it has no listener.
    EXPECT_EQ(widget->getTouchListener(), nullptr);
    EXPECT_EQ(widget->getLitOverlay(), nullptr);
    EXPECT_EQ(widget->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(widget->getContentSize(), engine::Size(100, 60));

    const RefPtr<TouchableSprite> pair =
        TouchableSprite::createWithFrames("button.png", "button_lit.png", 5);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->getLitTextureName(), "button_lit.png");
    EXPECT_TRUE(pair->isAllowChangeTexture());
    EXPECT_TRUE(pair->isAllowOpacityControl());
    EXPECT_EQ(pair->getPriority(), 1);
    EXPECT_EQ(pair->tag(), 5);
    // The factory stores the lit name and allows the switch but makes no overlay; setLitTexture is
    // the call that makes one.
    EXPECT_EQ(pair->getLitOverlay(), nullptr);

    // A frame that is not registered gives an empty pointer, so callers have to check the result.
    EXPECT_FALSE(TouchableSprite::createWithFrame("no_such_frame.png", 1, 0, 0, true, true, 1));
}

TEST_F(TouchableSpriteTest, AFileIsRegisteredAsAFrameOfItsName) {
    std::string folderPattern =
        (std::filesystem::temp_directory_path() / "reversi-widgets-XXXXXX").string();
    ASSERT_NE(mkdtemp(folderPattern.data()), nullptr);
    const std::filesystem::path folder = folderPattern;
    engine::Image picture(48, 36);
    std::string error;
    ASSERT_TRUE(engine::Engine::imageCodec()->savePng(picture,
                                                      (folder / "file_button.png").string(), error))
        << error;
    engine::FileUtils& files = *engine::FileUtils::getInstance();
    // The file helper is shared by all tests, so its paths are kept here and put back before the
    // folder is removed.
    const std::vector<std::string> searchPaths = files.getSearchPaths();
    files.addSearchPath(folder.string(), true);

    const RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFile("file_button.png", 3, 0, 0, false, true, 2);
    ASSERT_TRUE(widget);
    // None of the stage's own frames has this size, so the picture must have come from the file.
    EXPECT_EQ(widget->getContentSize(), engine::Size(48, 36));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("file_button.png"));
    EXPECT_EQ(widget->getNormalTextureName(), "file_button.png");

    // The lit and normal pictures may come from files too.
    const RefPtr<TouchableSprite> other = addButton();
    // Set before the picture changes, to show that a new normal picture keeps the blend mode.
    other->setBlendMode(engine::BlendMode::additive);
    // With the frame gone from the cache, the next call has to get the picture from the file
    // again.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("file_button.png");
    other->setNormalTexture("file_button.png");
    EXPECT_TRUE(other->isFrameDisplayed("file_button.png"));
    EXPECT_EQ(other->getBlendMode(), engine::BlendMode::additive);
    other->setLitFileTexture("file_button.png");
    EXPECT_EQ(other->getLitOverlay(), nullptr) << "the lit name is the normal one";

    EXPECT_FALSE(TouchableSprite::createWithFile("no_such_file.png", 1, 0, 0, true, true, 1));
    files.setSearchPaths(searchPaths);
    std::filesystem::remove_all(folder);
}

// The touch anchor says which share of the extra area goes to the left and below. With 40 by 20
// extra, an anchor of 0.5 gives x 250..390 and y 528..608, an anchor of 0 gives x 270..410 and y
// 538..618, and an anchor of 1 gives x 230..370 and y 518..598. Points on the edge count as
// inside.
TEST_F(TouchableSpriteTest, HitRectangleGrowsByTheAdditionalAreaSharedByTheTouchAnchor) {
    struct Case {
        const char* name;
        engine::Size additional;
        Vec2 touchAnchor;
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"centre", {0, 0}, {0.5f, 0.5f}, centre, true},
        {"top-right corner", {0, 0}, {0.5f, 0.5f}, {370, 598}, true},
        {"bottom-left corner", {0, 0}, {0.5f, 0.5f}, {270, 538}, true},
        {"just right", {0, 0}, {0.5f, 0.5f}, {370.25f, 568}, false},
        {"just below", {0, 0}, {0.5f, 0.5f}, {320, 537.75f}, false},
        {"spread evenly, left edge", {40, 20}, {0.5f, 0.5f}, {250, 568}, true},
        {"spread evenly, right edge", {40, 20}, {0.5f, 0.5f}, {390, 608}, true},
        {"spread evenly, beyond", {40, 20}, {0.5f, 0.5f}, {391, 568}, false},
        {"all right and above: right edge", {40, 20}, {0, 0}, {410, 618}, true},
        {"all right and above: none on the left", {40, 20}, {0, 0}, {269, 568}, false},
        {"all left and below: left edge", {40, 20}, {1, 1}, {230, 518}, true},
        {"all left and below: none on the right", {40, 20}, {1, 1}, {371, 568}, false},
    };
    const RefPtr<TouchableSprite> widget = addButton();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both settings are made for every case, so the one widget carries nothing over from the
        // case before.
        widget->setAdditionalTouchArea(test.additional.width, test.additional.height);
        widget->setTouchAnchorPoint(test.touchAnchor);
        EXPECT_EQ(containsPoint(*widget, test.point), test.inside);
    }
}

TEST_F(TouchableSpriteTest, HitRectangleFollowsTheWidgetThroughItsParents) {
    const RefPtr<engine::Node> panel = engine::Node::create();
    panel->setPosition(100, 200);
    scene->addChild(panel);
    const RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFrame("button.png", 1, 0, 0, true, true, 1);
    widget->setPosition(50, 50);
    widget->setScale(2.0f);
    panel->addChild(widget);
    // Centre at (150, 250); twice the size: 200 x 120.
    EXPECT_TRUE(containsPoint(*widget, {250, 310}));
    EXPECT_TRUE(containsPoint(*widget, {50, 190}));
    EXPECT_FALSE(containsPoint(*widget, {251, 250}));
    // The rectangle lies around the widget's own origin and ignores its scale of 2, which only the
    // hit test above takes in.
    EXPECT_EQ(widget->rect(), engine::Rect(-50, -30, 100, 60)) << "in the widget's own points";
    // Both sizes grow, 100 + 10 and 60 + 4. The bottom edge is at minus half the new height, but
    // the left edge is at 0 and not at minus half the width.
    EXPECT_EQ(widget->rect2(10, 4), engine::Rect(0, -32, 110, 64));
}

TEST_F(TouchableSpriteTest, AWidgetShrunkToNothingTakesNoTouch) {
    // A window about to pop in stands at scale 0 with its buttons on it.
    const RefPtr<engine::Node> window = engine::Node::create();
    window->setPosition(centre);
    scene->addChild(window);
    // Opacity control is off, so the refusals below can only come from the hit test.
    const RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFrame("button.png", 1, 0, 0, false, false, 1);
    window->addChild(widget);
    recorder.attach(*widget);
    // A scale of 0 has no inverse, so a screen point cannot be turned into one of the widget's own
    // points. The hit test has to answer no in that case, whether the zero is the window's or the
    // widget's. At scale 1 the centre is a hit again, while (20, 20) lies far away at either
    // scale.
    for (const float scale : {0.0f, 1.0f}) {
        window->setScale(scale);
        const bool shown = scale > 0;
        EXPECT_EQ(containsPoint(*widget, centre), shown) << "scale " << scale;
        EXPECT_FALSE(containsPoint(*widget, {20, 20})) << "scale " << scale;
        widget->setScale(0.0f);
        EXPECT_FALSE(containsPoint(*widget, centre)) << "the widget's own scale 0";
        widget->setScale(1.0f);
    }
    // The same again with a real touch, to cover the way through the event dispatcher as well.
    window->setScale(0.0f);
    down({20, 20});
    up({20, 20});
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(TouchableSpriteTest, CallbacksRunOneFrameAfterTheTouch) {
    const RefPtr<TouchableSprite> widget = addButton();
    // Calls the session directly because down() also steps a frame, which would hide the delay
    // this test is about.
    session.touchDown(centre);
    EXPECT_FALSE(widget->isReleased());
    EXPECT_TRUE(recorder.events.empty()) << "nothing runs inside touch handling";
    session.stepFrame();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"began"});
    session.touchUp(centre);
    EXPECT_TRUE(recorder.events.empty());
    session.stepFrame();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"ended"});
}

// The place where the finger lifts does not count. What decides is whether the last move, or the
// start if there was no move, was inside. With moved taps on, leaving the button does not spoil
// the tap either.
TEST_F(TouchableSpriteTest, ATapNeedsTheTouchInsideAtItsLastMove) {
    enum class Kind { down, move, up };
    struct Step {
        Kind kind;
        Vec2 at;
    };
    struct Case {
        const char* name;
        bool movedTap;
        std::vector<Step> steps;
        bool tap;
    };
    // The corner is the last point that counts as inside; the other lies half a point past the
    // right edge.
    const Vec2 corner{370, 598};
    const Vec2 justOutside{370.5f, 568};
    const Case cases[] = {
        {"tap", false, {{Kind::down, centre}, {Kind::up, centre}}, true},
        {"ended outside without a move", false, {{Kind::down, centre}, {Kind::up, outside}}, true},
        {"moved out, ended outside",
         false,
         {{Kind::down, centre}, {Kind::move, outside}, {Kind::up, outside}},
         false},
        {"moved out, ended inside without moving back",
         false,
         {{Kind::down, centre}, {Kind::move, outside}, {Kind::up, centre}},
         false},
        {"moved out and back",
         false,
         {{Kind::down, centre}, {Kind::move, outside}, {Kind::move, centre}, {Kind::up, outside}},
         true},
        {"moved out, ended outside, moved taps on",
         true,
         {{Kind::down, centre}, {Kind::move, outside}, {Kind::up, outside}},
         true},
        {"moved out and back, moved taps on",
         true,
         {{Kind::down, centre}, {Kind::move, outside}, {Kind::move, centre}, {Kind::up, centre}},
         true},
        {"began on the corner", false, {{Kind::down, corner}, {Kind::up, corner}}, true},
        {"began just outside", false, {{Kind::down, justOutside}, {Kind::up, centre}}, false},
    };
    const RefPtr<TouchableSprite> widget = addButton();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Set for every case, as the same widget serves them all.
        widget->setMovedTap(test.movedTap);
        for (const Step& step : test.steps) {
            switch (step.kind) {
                case Kind::down:
                    down(step.at);
                    break;
                case Kind::move:
                    move(step.at);
                    break;
                case Kind::up:
                    up(step.at);
                    break;
            }
        }
        session.stepFrame();
        EXPECT_EQ(recorder.count("ended"), test.tap ? 1 : 0);
        // Holds after every sequence, whether or not it made a tap.
        EXPECT_TRUE(widget->isReleased());
        // Throws away the other callbacks of this case, so that the next count starts from
        // nothing.
        recorder.take();
    }
}

TEST_F(TouchableSpriteTest, MovesOutAndBackReleaseAndHoldAgain) {
    const RefPtr<TouchableSprite> widget = addButton();
    widget->setLitTexture("button_lit.png");
    down(centre);
    move(outside);
    // Released here means that the touch is outside, not that the finger is up: the same touch can
    // take hold again by moving back.
    EXPECT_TRUE(widget->isReleased());
    EXPECT_TRUE(widget->isFrameDisplayed("button_lit.png")) << "moves do not change the picture";
    move(centre);
    EXPECT_FALSE(widget->isReleased());
    session.stepFrame();
    // The move that led outside is reported too, not just the one back in.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"began", "moved", "moved"}));
    up(centre);
}

// With the control on, 50 is the lowest opacity that still takes touches. With it off, even a
// hidden or fully transparent widget does.
TEST_F(TouchableSpriteTest, OpacityControlRefusesHiddenAndFaintWidgets) {
    struct Case {
        const char* name;
        bool opacityControl;
        bool visible;
        std::uint8_t opacity;
        bool accepted;
    };
    const Case cases[] = {
        {"opaque", true, true, 255, true},
        {"at 50", true, true, 50, true},
        {"at 49", true, true, 49, false},
        {"hidden", true, false, 255, false},
        {"no control, hidden", false, false, 255, true},
        {"no control, transparent", false, true, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new widget for each case, because the control is chosen when it is made.
        const RefPtr<TouchableSprite> widget = addButton(0, 0, test.opacityControl);
        widget->setVisible(test.visible);
        widget->setOpacity(test.opacity);
        // With the control on, isVisible answers for the opacity as well: at 49 it says no
        // although the widget was set visible.
        EXPECT_EQ(widget->isVisible(),
                  test.visible && (!test.opacityControl || test.opacity >= 50));
        down(centre);
        up(centre);
        session.stepFrame();
        const std::vector<std::string> expected =
            test.accepted ? std::vector<std::string>{"began", "ended"} : std::vector<std::string>{};
        EXPECT_EQ(recorder.take(), expected);
        // Otherwise this widget would stay at the same place and could swallow the next case's
        // touch.
        widget->removeFromParent();
    }
}

TEST_F(TouchableSpriteTest, OpacityControlLooksAtTheWidgetsOwnOpacity) {
    const RefPtr<engine::Node> faintPanel = engine::Node::create();
    faintPanel->setCascadeOpacityEnabled(true);
    // The panel passes its faintness on, so the button is drawn well below 50. Its own opacity is
    // still 255, and that is the value the control reads.
    faintPanel->setOpacity(10);
    scene->addChild(faintPanel);
    const RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFrame("button.png", 1, 0, 0, true, true, 1);
    widget->setPosition(centre);
    faintPanel->addChild(widget);
    recorder.attach(*widget);
    down(centre);
    up(centre);
    session.stepFrame();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchableSpriteTest, AWidgetFadedWhileHeldIgnoresTheEndButTakesACancel) {
    const RefPtr<TouchableSprite> widget = addButton();
    down(centre);
    // One below the limit, while the touch is still held.
    widget->setOpacity(49);
    up(centre);
    session.stepFrame();
    EXPECT_FALSE(widget->isReleased()) << "the end went unheard";
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"began"});

    // The first touch was never released, yet a new one is taken as soon as the opacity is back.
    widget->setOpacity(255);
    down(centre);
    // Hiding leaves the opacity at 255, so the cancel gets through. That is the difference from
    // the fade above.
    widget->setVisible(false);
    cancel();
    session.stepFrame();
    EXPECT_TRUE(widget->isReleased()) << "a cancel looks at the opacity only";
}

TEST_F(TouchableSpriteTest, DisabledWhileHeldStaysLitUntilEnabledAgain) {
    const RefPtr<TouchableSprite> widget = addButton();
    widget->setLitTexture("button_lit.png");
    down(centre);
    // A disabled widget does not handle the lift that follows, so it stays lit and held.
    widget->setStatus(false);
    EXPECT_TRUE(widget->isDisabled());
    up(centre);
    session.stepFrame();
    EXPECT_TRUE(widget->isFrameDisplayed("button_lit.png"));
    EXPECT_FALSE(widget->isReleased());
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"began"});

    // Enabling puts the look and the state right at once, and the callback follows with the next
    // frame. It is a cancel, not an end: the tap made in between is lost.
    widget->setStatus(true);
    EXPECT_TRUE(widget->isFrameDisplayed("button.png"));
    EXPECT_TRUE(widget->isReleased());
    session.stepFrame();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"canceled"});
}

TEST_F(TouchableSpriteTest, ATapWhoseWidgetIsDisabledBeforeItsCallbackRunsIsDropped) {
    // Two clicks within one frame: the first one's callback locks the screen, as a page change
    // does, and the second must not act on the screen that is going.
    const RefPtr<TouchableSprite> widget = addButton();
    int taps = 0;
    widget->setEndedAction([&taps, &widget](engine::Node*) {
        ++taps;
        widget->setStatus(false);
    });
    // Uses the session directly, so that both clicks arrive before a frame runs and two taps are
    // waiting. The first callback disables the widget, and the second is dropped when its turn
    // comes.
    for (int click = 0; click < 2; ++click) {
        session.touchDown(centre);
        session.touchUp(centre);
    }
    session.stepFrame();
    // A further frame, to show that the second tap does not come late either.
    session.stepFrame();
    EXPECT_EQ(taps, 1);
    // Enabled again, it taps as before.
    widget->setStatus(true);
    down(centre);
    up(centre);
    // down() and up() have each run a frame, so the callback is already done. A count of 2 also
    // shows that enabling did not bring back the dropped tap.
    EXPECT_EQ(taps, 2);
}

TEST_F(TouchableSpriteTest, ADisabledWidgetLetsTheTouchThroughToTheNextListener) {
    // The lower priority number is asked first. If enabled, this button would swallow the touch
    // and the one behind would hear nothing.
    const RefPtr<TouchableSprite> front = addButton(0, 0, true, true, 1);
    Recorder behindRecorder;
    const RefPtr<TouchableSprite> behind = addButton(0, 0, true, true, 2);
    behindRecorder.attach(*behind);
    front->setStatus(false);
    down(centre);
    up(centre);
    session.stepFrame();
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(behindRecorder.take(), (std::vector<std::string>{"began", "ended"}));
}

// Two things show the lit look in turn. While held, the widget itself displays the lit frame and
// the overlay is hidden. On release the widget goes back to its normal frame, and the overlay
// appears over it almost opaque and fades.
TEST_F(TouchableSpriteTest, TheLitPictureShowsWhileHeldAndFadesAwayAfterTheRelease) {
    const RefPtr<TouchableSprite> widget = addButton();
    widget->setLitTexture("button_lit.png");
    // Kept as a plain pointer, which is good only while the lit picture is not set again, since
    // that replaces the overlay.
    engine::Sprite* overlay = widget->getLitOverlay();
    ASSERT_NE(overlay, nullptr);

    down(centre);
    EXPECT_TRUE(widget->isFrameDisplayed("button_lit.png"));
    EXPECT_FALSE(overlay->isVisible());

    up(centre);
    EXPECT_TRUE(widget->isFrameDisplayed("button.png")) << "the normal picture comes back at once";
    session.stepFrame();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_GT(overlay->getOpacity(), 200);
    // Going back to the normal picture fires "canceled" even for a proper tap, ahead of "ended".
    // Without a lit picture a tap gives just "began" and "ended".
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"began", "canceled", "ended"}));

    session.stepFrames(14);  // a quarter of a second after the release
    EXPECT_TRUE(overlay->isVisible());
    // About half of 255 after about a quarter of a second, which fits a fade of half a second.
    EXPECT_GT(overlay->getOpacity(), 100);
    EXPECT_LT(overlay->getOpacity(), 160);

    // Now 32 frames after the release, a little over half a second, so the fade is done.
    session.stepFrames(16);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 0);
}

TEST_F(TouchableSpriteTest, TheLitOverlayCoversTheWidgetAndIsReplacedNotStacked) {
    const RefPtr<TouchableSprite> widget = addButton();
    // The same picture for both looks still turns switching on, but there is nothing to fade, so
    // no child is made.
    widget->setLitTexture("button.png");
    EXPECT_TRUE(widget->isAllowChangeTexture());
    EXPECT_EQ(widget->getLitOverlay(), nullptr) << "the normal picture needs no overlay";
    EXPECT_EQ(widget->getChildrenCount(), 0u);

    widget->setLitTexture("wide.png");
    // Takes the place of the overlay from the line before; a second child would mean they pile up.
    widget->setLitTexture("button_lit.png");
    ASSERT_EQ(widget->getChildrenCount(), 1u);
    engine::Sprite* overlay = widget->getLitOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(widget->getChildByTag(TouchableSprite::litOverlayTag), overlay);
    EXPECT_EQ(overlay->getLocalZOrder(), 0);
    EXPECT_TRUE(overlay->isFrameDisplayed("button_lit.png"));
    // With the anchor ignored, (0, 0) puts the overlay's bottom left corner on the widget's. Both
    // pictures are 100 by 60, so they cover each other.
    EXPECT_TRUE(overlay->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0));
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_FALSE(overlay->isVisible());

    // A lit name that no frame has leaves the picture as it is when pressed.
    widget->setLitTexture("no_such_frame.png");
    EXPECT_EQ(widget->getLitOverlay(), nullptr);
    down(centre);
    EXPECT_TRUE(widget->isFrameDisplayed("button.png"));
    up(centre);
}

TEST_F(TouchableSpriteTest, ACancelledTouchReturnsToNormalLogsAndFires) {
    struct Case {
        const char* name;
        bool changeTexture;
        int canceledCallbacks;
    };
    // With picture switching the return to the normal look fires once, the cancel once more.
    const Case cases[] = {{"picture switching", true, 2}, {"no picture switching", false, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RefPtr<TouchableSprite> widget = addButton();
        if (test.changeTexture) {
            widget->setLitTexture("button_lit.png");
        }
        down(centre);
        // Clears what was logged up to now, so the comparison below sees only the line from the
        // cancel.
        engine::takeRecordedLog();
        cancel();
        session.stepFrame();
        EXPECT_TRUE(widget->isReleased());
        EXPECT_TRUE(widget->isFrameDisplayed("button.png"));
        EXPECT_EQ(engine::takeRecordedLog(), std::vector<std::string>{"TouchCanceled"});
        EXPECT_EQ(recorder.count("canceled"), test.canceledCallbacks);
        EXPECT_EQ(recorder.count("ended"), 0);
        recorder.take();
        // The next case puts its own widget in this place, and this one must not get that touch.
        widget->removeFromParent();
    }
}

TEST_F(TouchableSpriteTest, PriorityAndSwallowDecideWhoGetsTheTouch) {
    const RefPtr<TouchableSprite> first = addButton(0, 0, true, true, 1);
    Recorder secondRecorder;
    const RefPtr<TouchableSprite> second = addButton(0, 0, true, true, 2);
    secondRecorder.attach(*second);
    using Counts = std::pair<std::size_t, std::size_t>;
    // Gives the number of callbacks each button got from one tap. Neither has a lit picture, so 2
    // means "began" and "ended", and 0 means the touch never arrived.
    const auto tapAndTake = [&] {
        down(centre);
        up(centre);
        session.stepFrame();
        return std::pair(recorder.take().size(), secondRecorder.take().size());
    };
    EXPECT_EQ(tapAndTake(), (Counts{2, 0})) << "the first swallows";

    // The number is only stored; the listener keeps the one it was registered with.
    first->setPriority(5);
    EXPECT_EQ(first->getTouchListener()->getFixedPriority(), 1);
    EXPECT_EQ(tapAndTake(), (Counts{2, 0})) << "a new priority waits for the next registration";

    // The value was true already, yet the call registers the listener again, and that brings in
    // the stored 5. The second button with its 2 now comes first and swallows the touch.
    first->setSwallow(true);
    EXPECT_EQ(first->getTouchListener()->getFixedPriority(), 5);
    EXPECT_EQ(tapAndTake(), (Counts{0, 2}));

    // The second button is asked first, 2 before 5, and no longer stops the touch, so it goes on
    // to the first one as well. That one comes last, so its own swallowing makes no difference.
    second->setSwallow(false);
    EXPECT_EQ(tapAndTake(), (Counts{2, 2})) << "both without swallow";

    second->setSwallow(true);
    second->setPriority(9);
    // Leaving and entering the scene is another way to register, so the stored 9 takes effect
    // without a call to setSwallow. The first button with its 5 is then ahead again and swallows.
    second->removeFromParent(false);
    scene->addChild(second);
    EXPECT_EQ(second->getTouchListener()->getFixedPriority(), 9) << "entering registers again";
    EXPECT_EQ(tapAndTake(), (Counts{2, 0}));
}

TEST_F(TouchableSpriteTest, TheListenerLivesWhileTheWidgetRuns) {
    engine::EventDispatcher& dispatcher = *director().getEventDispatcher();
    // Compared with later instead of a fixed number, because the stage may have listeners of its
    // own.
    const std::size_t before = dispatcher.listenerCount();
    RefPtr<TouchableSprite> widget =
        TouchableSprite::createWithFrame("button.png", 1, 0, 0, true, true, 1);
    EXPECT_EQ(dispatcher.listenerCount(), before) << "nothing before entering the scene";
    widget->setPosition(centre);
    scene->addChild(widget);
    EXPECT_TRUE(widget->getTouchListener()->isRegistered());
    EXPECT_EQ(dispatcher.listenerCount(), before + 1);

    widget->setLitTexture("button_lit.png");
    down(centre);
    // Leaves the scene in the middle of a touch, so the button has to reset itself: no end will
    // reach it any more.
    widget->removeFromParent(false);
    EXPECT_EQ(widget->getTouchListener(), nullptr);
    EXPECT_EQ(dispatcher.listenerCount(), before);
    EXPECT_TRUE(widget->isReleased()) << "leaving lets go of a held touch";
    EXPECT_TRUE(widget->isFrameDisplayed("button.png"));
    // The finger lifts after the listener is gone, which must do no harm.
    up(centre);

    scene->addChild(widget);
    // Takes the listener off by hand while the widget stays on the scene. Leaving afterwards finds
    // nothing to remove, and entering again registers exactly one.
    widget->removeFixedPriorityDispatcher();
    EXPECT_EQ(dispatcher.listenerCount(), before);
    scene->removeChild(widget.get());
    scene->addChild(widget);
    EXPECT_EQ(dispatcher.listenerCount(), before + 1);
    scene->removeChild(widget.get());
    scene->addChild(widget);
    widget = nullptr;
    // The scene held the last reference, so this destroys the widget.
    scene->removeAllChildren();
    EXPECT_EQ(dispatcher.listenerCount(), before) << "a destroyed widget leaves no listener";
    // A listener left behind would now call into a destroyed widget, so a full tap is sent as
    // well.
    down(centre);
    up(centre);
    session.stepFrame();
}

TEST_F(TouchableSpriteTest, AButtonMayRemoveItselfFromItsTapCallback) {
    RefPtr<TouchableSprite> widget = addButton();
    int taps = 0;
    widget->setEndedAction([&](engine::Node* node) {
        ++taps;
        // Drops the last reference while the widget's own callback is running. The code that calls
        // it has to keep the widget alive until the callback returns.
        node->removeFromParent();
    });
    widget = nullptr;  // the scene holds the only reference now
    down(centre);
    up(centre);
    session.stepFrames(2);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second tap at the empty place shows that the removed button no longer hears anything.
    down(centre);
    up(centre);
    session.stepFrames(2);
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchableSpriteTest, ReInitializePutsTheSettingsBackAndKeepsThePicture) {
    const RefPtr<TouchableSprite> widget = addButton();
    // These calls move the settings away from their starting values, so each check below proves
    // that one was really put back.
    widget->setLitTexture("button_lit.png");
    widget->setNormalTexture("wide.png");
    widget->setMovedTap(true);
    widget->setTouchAnchorPoint({0, 0});
    widget->setStatus(false);

    // The name given differs from the picture on show. The widget takes over the name but goes on
    // displaying "wide.png", so afterwards the two need not agree.
    widget->reInitialize("button.png", 9, 4, 6, false, false, 3);
    EXPECT_TRUE(widget->isFrameDisplayed("wide.png")) << "the picture is not reloaded";
    EXPECT_EQ(widget->getNormalTextureName(), "button.png");
    EXPECT_EQ(widget->getLitTextureName(), "");
    EXPECT_EQ(widget->getLitOverlay(), nullptr);
    EXPECT_EQ(widget->getChildByTag(TouchableSprite::litOverlayTag), nullptr);
    EXPECT_FALSE(widget->isAllowChangeTexture());
    EXPECT_FALSE(widget->isDisabled());
    EXPECT_FALSE(widget->isMovedTap());
    EXPECT_EQ(widget->getTouchAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(widget->tag(), 9);
    ASSERT_NE(widget->getTouchListener(), nullptr) << "a running widget keeps taking touches";
    EXPECT_EQ(widget->getTouchListener()->getFixedPriority(), 3);
    // The listener took over the new settings too, and no call to setSwallow was needed.
    EXPECT_FALSE(widget->getTouchListener()->isSwallowTouches());

    // The picture still shown is 140 by 30 and covers the centre, so the silence below does not
    // come from a miss.
    down(centre);
    up(centre);
    session.stepFrame();
    EXPECT_EQ(recorder.take(), std::vector<std::string>{}) << "the callbacks went too";
}

}  // namespace
