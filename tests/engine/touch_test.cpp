/*
 * Checks how touches sent through a headless session reach one-by-one listeners: in what order,
 * who hears the later phases, and how registration and node lifetime change that. The first group
 * runs in the shared fixture's 64x64 scene, where recording listeners append short strings to one
 * list; comparing that list whole catches a missing, extra or misplaced event. The second group
 * makes its own session for each case, since the shape of the frame is what varies there. In both,
 * a listener's answer to the began phase decides whether it gets the moves and the end.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/nodes/Layer.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/input/Touch.h"
#include "tests/engine/support/FrameClockFixture.h"

using namespace engine;

namespace {

// Adds recording listeners to the fixture's running scene. The recorders hold a pointer to the
// test object and write into its list, so they must not be called after the test is gone.
class TouchDispatch : public enginetest::FrameClockTest {
  protected:
    EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    // A listener that writes "<name> <phase>" for every event it gets.
    RefPtr<EventListenerTouchOneByOne> recorder(const std::string& name, bool claims,
                                                bool swallows) {
        RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The returned value is the claim: with false the listener should hear nothing more of
        // this touch, yet its "began" is already in the list.
        listener->onTouchBegan = [this, name, claims](Touch*) {
            events.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*) { events.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*) { events.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*) {
            events.push_back(name + " cancelled");
        };
        return listener;
    }

    // The move is one point each way, so a claimer's full record is began, moved, ended.
    void tap(Vec2 at = {10, 10}) {
        session().touchDown(at);
        session().touchMove(at + Vec2(1, 1));
        session().touchUp(at + Vec2(1, 1));
    }

    std::vector<std::string> events;
};

// The expected order is negative priorities, then scene graph listeners, then positive ones,
// rising within each group. Registration is deliberately out of that order. The upper node wins by
// its z-order of 2 over 1 although its listener is added later, while the two listeners at +3 tie
// and keep the order in which they were added.
TEST_F(TouchDispatch, PrioritiesOrderTheListenersAroundTheSceneGraph) {
    RefPtr<Node> lower = Node::create();
    RefPtr<Node> upper = Node::create();
    scene().addChild(upper, 2);
    scene().addChild(lower, 1);
    dispatcher().addEventListenerWithFixedPriority(recorder("+6", false, false), 6);
    dispatcher().addEventListenerWithFixedPriority(recorder("+3", false, false), 3);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("lower", false, false),
                                                        lower.get());
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("upper", false, false),
                                                        upper.get());
    dispatcher().addEventListenerWithFixedPriority(recorder("-1", false, false), -1);
    dispatcher().addEventListenerWithFixedPriority(recorder("-4", false, false), -4);
    dispatcher().addEventListenerWithFixedPriority(recorder("+3 later", false, false), 3);
    // None of the recorders claims or swallows, so one touch down is enough to pass through all
    // seven.
    session().touchDown({10, 10});
    EXPECT_EQ(events,
              (std::vector<std::string>{"-4 began", "-1 began", "upper began", "lower began",
                                        "+3 began", "+3 later began", "+6 began"}));
}

// "refuses" hears began and drops out. "button" claims without swallowing, so "window" at 4 is
// still asked; that one claims and swallows, so "board" at 6 never hears of the touch, though it
// would have claimed it.
TEST_F(TouchDispatch, OnlyClaimersGetTheRestAndSwallowingStopsTheOthers) {
    dispatcher().addEventListenerWithFixedPriority(recorder("refuses", false, false), 1);
    dispatcher().addEventListenerWithFixedPriority(recorder("button", true, false), 3);
    dispatcher().addEventListenerWithFixedPriority(recorder("window", true, true), 4);
    dispatcher().addEventListenerWithFixedPriority(recorder("board", true, true), 6);
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"refuses began", "button began", "window began",
                                                "button moved", "window moved", "button ended",
                                                "window ended"}));
}

TEST_F(TouchDispatch, CancelGoesToTheClaimer) {
    dispatcher().addEventListenerWithFixedPriority(recorder("a", true, true), 1);
    session().touchDown({5, 5});
    session().touchCancel();
    session().touchUp({5, 5});  // nothing is held any more
    EXPECT_EQ(events, (std::vector<std::string>{"a began", "a cancelled"}));
}

// The lambdas capture the local listeners by reference, so these must live as long as a touch can
// reach the handlers.
TEST_F(TouchDispatch, ListenersMayBeAddedAndRemovedFromInsideAHandler) {
    RefPtr<EventListenerTouchOneByOne> second = recorder("second", true, false);
    RefPtr<EventListenerTouchOneByOne> late = recorder("late", true, false);
    RefPtr<EventListenerTouchOneByOne> first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*) {
        events.push_back("first began");
        // Takes itself and the next one away and adds a newcomer, all mid-dispatch.
        dispatcher().removeEventListener(first.get());
        dispatcher().removeEventListener(second.get());
        dispatcher().addEventListenerWithFixedPriority(late, 9);
        // The claim comes from a listener that is no longer registered, so no "first ended" may
        // follow. "second" is gone before its turn, and "late" must wait for the next touch.
        return true;
    };
    first->onTouchEnded = [&](Touch*) { events.push_back("first ended"); };
    dispatcher().addEventListenerWithFixedPriority(first, 1);
    dispatcher().addEventListenerWithFixedPriority(second, 2);
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"first began"}));
    events.clear();
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"late began", "late moved", "late ended"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(TouchDispatch, ListenersGoWithTheirNodes) {
    {
        // This node is never put in the scene: it serves just as the owner of a fixed priority
        // listener, whose registration is to end with it.
        RefPtr<Node> owner = Node::create();
        RefPtr<Node> graphNode = Node::create();
        scene().addChild(graphNode);
        dispatcher().addEventListenerWithFixedPriority(recorder("owned", true, false), 2,
                                                       owner.get());
        dispatcher().addEventListenerWithSceneGraphPriority(recorder("graph", true, false),
                                                            graphNode.get());
        EXPECT_EQ(dispatcher().listenerCount(), 2u);
        // Takes the node out of the scene, so that the scene does not keep it alive when the local
        // references go at the end of the block.
        graphNode->removeFromParent();
    }
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    tap();
    EXPECT_TRUE(events.empty());
}

// The listener is registered once, while its node has no parent. It stays registered but silent
// through the first tap, and works as soon as the node joins the running scene, with no second
// registration.
TEST_F(TouchDispatch, SceneGraphListenersOfNodesOutsideTheRunningSceneGetNothing) {
    RefPtr<Node> detached = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("detached", true, false),
                                                        detached.get());
    tap();
    EXPECT_TRUE(events.empty());
    scene().addChild(detached);
    tap();
    EXPECT_EQ(events,
              (std::vector<std::string>{"detached began", "detached moved", "detached ended"}));
}

// Zero is refused outright and leaves the listener free to be added at 5. The attempt at 7 then
// changes neither the count nor the priority; it does not move the listener.
TEST_F(TouchDispatch, PriorityZeroAndDoubleRegistrationAreRefused) {
    RefPtr<EventListenerTouchOneByOne> listener = recorder("x", true, false);
    dispatcher().addEventListenerWithFixedPriority(listener, 0);
    EXPECT_FALSE(listener->isRegistered());
    dispatcher().addEventListenerWithFixedPriority(listener, 5);
    dispatcher().addEventListenerWithFixedPriority(listener, 7);
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    EXPECT_EQ(listener->getFixedPriority(), 5);
}

TEST_F(TouchDispatch, TouchesArriveInDesignPointsWithViewCoordinatesYDown) {
    std::vector<Vec2> seen;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch) {
        seen.push_back(touch->getLocation());
        seen.push_back(touch->getLocationInView());
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch) { seen.push_back(touch->getDelta()); };
    dispatcher().addEventListenerWithFixedPriority(listener, 1);
    session().touchDown({10, 50});
    session().touchMove({14, 47});
    // Two entries come from began and one from moved. The assertion stops the test before the
    // indexing below if one is missing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].x, 10, 1e-3);
    EXPECT_NEAR(seen[0].y, 50, 1e-3);
    // View coordinates count y from the top, so 50 from the bottom of a 64 point design is 14
    // here.
    EXPECT_NEAR(seen[1].y, 64 - 50, 1e-3);
    EXPECT_NEAR(seen[2].x, 4, 1e-3);
    // The delta is new minus old position with y up: (14 - 10, 47 - 50) = (4, -3).
    EXPECT_NEAR(seen[2].y, -3, 1e-3);
}

// A frame of another shape than the design shows it with bars; a touch that begins on a bar
// begins outside the picture and reaches no listener, whatever lies beyond the design area.
struct BarTouch {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* where;
    int frameWidth;
    int frameHeight;
    // May lie outside the 640x1136 design area; such points fall on a bar or even off the frame.
    Vec2 designPoint;
    bool reachesListeners;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BarTouch.
void PrintTo(const BarTouch& c, std::ostream* os) {
    *os << c.where << " on " << c.frameWidth << "x" << c.frameHeight;
}

class TouchesOnBars : public ::testing::TestWithParam<BarTouch> {
  protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { takeRecordedLog(); }
};

// Plays two gestures per case: one that begins at the case's point and ends in the middle, and one
// the other way round. Where a touch begins decides its delivery, not where it goes.
TEST_P(TouchesOnBars, OnlyTouchesBeginningInsideThePictureAreDelivered) {
    const BarTouch& c = GetParam();
    HeadlessSession session({c.frameWidth, c.frameHeight});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 1136);
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene);
    session.stepFrame();
    std::vector<std::string> events;
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*) {
        events.push_back("began");
        return true;
    };
    listener->onTouchMoved = [&](Touch*) { events.push_back("moved"); };
    listener->onTouchEnded = [&](Touch*) { events.push_back("ended"); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    session.touchDown(c.designPoint);
    session.touchMove({320, 568});
    session.touchUp({320, 568});
    if (c.reachesListeners) {
        EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
    } else {
        // The message is evaluated only when the check fails, that is when the list has a first
        // element.
        EXPECT_TRUE(events.empty()) << events.front();
    }

    // A touch that begins inside keeps its listener when it slides onto a bar.
    events.clear();
    session.touchDown({320, 568});
    session.touchMove(c.designPoint);
    session.touchUp(c.designPoint);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
}

// At 720x1600 the scale is 720 / 640 = 1.125, so the picture is 1278 pixels high and 322 are left
// for the bars. At 900x1136 the scale is 1 and 260 pixels are left at the sides, 130 each, so x =
// -20 and x = 660 both lie 20 pixels into a bar. The two edge cases sit half a point inside the
// picture.
INSTANTIATE_TEST_SUITE_P(Bars, TouchesOnBars,
                         ::testing::Values(BarTouch{"BarBelow", 720, 1600, {82, -41}, false},
                                           BarTouch{"BarAbove", 720, 1600, {320, 1136 + 30}, false},
                                           BarTouch{"FarBelow", 1080, 2400, {600, -200}, false},
                                           BarTouch{"BottomEdge", 1080, 2400, {82, 0.5f}, true},
                                           BarTouch{"TopEdge", 1080, 2400, {82, 1135.5f}, true},
                                           BarTouch{"LeftBar", 900, 1136, {-20, 568}, false},
                                           BarTouch{"RightBar", 900, 1136, {660, 568}, false}),
                         [](const ::testing::TestParamInfo<BarTouch>& param) {
                             return std::string(param.param.where);
                         });

}  // namespace
