/*
 * Runs engine actions on nodes in a scene whose frames are stepped by hand, so timing can be
 * checked to the exact frame. A test builds an action, runs it on a node, steps a number of frames
 * and compares the node's properties, or the frame numbers noted by a callback, with values worked
 * out at 60 frames per second. A parameter table covers how compositions add up in time. The tests
 * after it cover values, easing, stopping, copying, pausing, scheduling, sprite animation and
 * calls that change their own node's actions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/resources/Animation.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/FrameClockFixture.h"

using namespace engine;

namespace {

class ActionTiming : public enginetest::FrameClockTest {
  protected:
    // The node joins the scene before it is returned, because actions only advance on a node that
    // is in the running scene. The scene keeps its own handle, so the node can outlive the one
    // returned here.
    RefPtr<Node> addNode() {
        RefPtr<Node> node = Node::create();
        scene().addChild(node);
        return node;
    }
    // A call that notes the frame it fires on.
    RefPtr<CallFunc> noteFrame(std::vector<int>& frames) {
        // The vector is captured by reference and must outlive every step in which the call can
        // fire. A frame is added on each call, so a call that fires twice shows up as an extra
        // entry in the comparison.
        return CallFunc::create([this, &frames] { frames.push_back(frame()); });
    }
};

// One row of the timing table. It stores a builder instead of a finished action, because the call
// to embed is tied to a vector that exists only while the test runs.
struct TimingCase {
    const char* name;
    // Builds the action; the call it contains notes its frame.
    std::function<RefPtr<Action>(RefPtr<CallFunc> note)> build;
    // The complete list of firings in order, so an extra or missing call fails just as a late one
    // does.
    std::vector<int> expectedFrames;
};

// GoogleTest finds this overload by the argument's type and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. The GoogleTest base class already comes in through
// ActionTiming, and TestWithParam would bring in a second one.
class ActionTimingTable : public ActionTiming, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTimingTable, CallsFireOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    RefPtr<Node> node = addNode();
    std::vector<int> fired;
    node->runAction(c.build(noteFrame(fired)));
    // Far beyond the latest expected frame, 60, so a call that wrongly repeats or comes late is
    // still caught.
    step(200);
    EXPECT_EQ(fired, c.expectedFrames) << c.name;
}

// Frames are counted from 1: the first frame after the action was run. At 60 frames per
// second, 0.5 s ends on frame 30.
INSTANTIATE_TEST_SUITE_P(
    FixedClock, ActionTimingTable,
    ::testing::Values(
        TimingCase{"CallAloneFiresOnTheNextFrame", [](auto note) { return note; }, {1}},
        TimingCase{"HalfSecondDelayThenCall",
                   [](auto note) { return Sequence::create(DelayTime::create(0.5f), note); },
                   {30}},
        TimingCase{"TwoDelaysAddUpExactly",
                   [](auto note) {
                       // Each delay is 15 frames. The second must start at the moment the first
                       // ends, since a frame lost at the join would give 31.
                       return Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f),
                                               note);
                   },
                   {30}},
        TimingCase{"SpawnLastsAsLongAsItsLongestPart",
                   [](auto note) {
                       // The shorter part is over on frame 30, yet the sequence moves on only when
                       // the longer one ends on frame 60.
                       return Sequence::create(
                           Spawn::create(DelayTime::create(0.5f), DelayTime::create(1.0f)), note);
                   },
                   {60}},
        TimingCase{"RepeatRunsBackToBack",
                   [](auto note) {
                       // 0.1 s is 6 frames, and each round begins where the last one ended, with
                       // no idle frame between them.
                       return Repeat::create(Sequence::create(DelayTime::create(0.1f), note), 3);
                   },
                   {6, 12, 18}},
        TimingCase{"TenFlipFramesEndAfterAThirdOfASecond",
                   [](auto note) {
                       // Ten times 0.033 s is 0.33 s, or 19.8 frames, so frame 20 is the first to
                       // reach the end.
                       return Sequence::create(Repeat::create(DelayTime::create(0.033f), 10), note);
                   },
                   {20}},
        TimingCase{"EasedSequenceCallsAtTheEasedTime",
                   [](auto note) {
                       // The easing bends the time of the whole 1 s sequence, so the call in its
                       // middle comes early: 0.125 s is 7.5 frames, and frame 8 is the first one
                       // past it.
                       return EaseOut::create(
                           Sequence::create(DelayTime::create(0.5f), note, DelayTime::create(0.5f)),
                           3.0f);
                   },
                   // progress^(1/3) reaches 0.5 at a time of 1/8 s
                   {8}},
        TimingCase{"ZeroDelayThenCallFiresOnTheNextFrame",
                   [](auto note) { return Sequence::create(DelayTime::create(0.0f), note); },
                   {1}}),
    [](const ::testing::TestParamInfo<TimingCase>& param) {
        // The name becomes part of the test's own name, so it must be unique in the table and free
        // of spaces and punctuation.
        return std::string(param.param.name);
    });

TEST_F(ActionTiming, RepeatForeverTurnsWithoutDrift) {
    RefPtr<Node> node = addNode();
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 180.0f)));
    step(45);
    EXPECT_NEAR(node->getRotation(), 270.0f, 0.01f);
    // 45 frames were one and a half turns of 180 degrees; 120 frames make four, or 720. The angle
    // keeps growing past 360, so time lost at the end of a round would show as a shortfall.
    step(75);
    EXPECT_NEAR(node->getRotation(), 720.0f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

struct EaseCase {
    const char* name;
    // Receives the plain move and returns it eased, or unchanged for the baseline case.
    std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)> wrap;
    // The x position after 30 of 60 frames on a move from 0 to 100, which is the eased progress in
    // percent.
    float expectedAtHalf;
};

TEST_F(ActionTiming, EaseCurvesAtTheMiddle) {
    // The values are the curves at 0.5: the square gives 0.25, the square root 0.7071, the cube
    // root 0.7937, one minus the cosine of 45 degrees 0.2929, and the sine of 45 degrees 0.7071.
    const EaseCase cases[] = {
        {"none", [](auto a) { return a; }, 50.0f},
        {"ease in rate 2", [](auto a) { return EaseIn::create(a, 2.0f); }, 25.0f},
        {"ease out rate 2", [](auto a) { return EaseOut::create(a, 2.0f); }, 70.7107f},
        {"ease out rate 3", [](auto a) { return EaseOut::create(a, 3.0f); }, 79.3701f},
        {"sine in", [](auto a) { return EaseSineIn::create(a); }, 29.2893f},
        {"sine out", [](auto a) { return EaseSineOut::create(a); }, 70.7107f},
    };
    for (const EaseCase& c : cases) {
        // A fresh node for each case starts at x 0 and has no other actions to disturb the count
        // checked at the end.
        RefPtr<Node> node = addNode();
        node->runAction(c.wrap(MoveTo::create(1.0f, {100.0f, 0.0f})));
        step(30);
        EXPECT_NEAR(node->getPositionX(), c.expectedAtHalf, 0.05f) << c.name;
        step(30);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f) << c.name << " ends on the target";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTiming, PropertyActionsReachTheirTargets) {
    RefPtr<Node> node = addNode();
    node->setOpacity(0);
    node->setScale(0.15f);
    node->setRotation(350.0f);
    node->runAction(FadeTo::create(0.5f, 200));
    node->runAction(ScaleTo::create(0.5f, 1.1f, 0.9f));
    node->runAction(TintTo::create(0.5f, 255, 0, 0));
    node->runAction(RotateTo::create(0.5f, 10.0f));
    // Half way: opacity is 100 of 200, and green and blue, falling from 255 to 0, stand at 127.5,
    // which is expected as 128. Rotation goes from 350 up by 20 degrees, not down by 340.
    step(15);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), Color3B(255, 128, 128));
    EXPECT_NEAR(node->getRotation(), 360.0f, 0.01f) << "the short way round, forward through 360";
    step(15);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.9f);
    EXPECT_EQ(node->getColor(), Color3B(255, 0, 0));
    // The angle is left at 370 and not brought back to 10, so code that compares rotations must
    // allow for full turns.
    EXPECT_NEAR(node->getRotation(), 370.0f, 0.01f);

    // ScaleBy multiplies the current scale, so 1.1 becomes 2.2. The two timed parts take 12 frames
    // together, and Hide and Place take no time, so both are done on that same twelfth frame.
    node->runAction(Sequence::create(ScaleBy::create(0.1f, 2.0f), FadeOut::create(0.1f),
                                     Hide::create(), Place::create({5.0f, 6.0f})));
    step(12);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.2f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5.0f, 6.0f));
    node->runAction(Sequence::create(Show::create(), FadeIn::create(0.1f)));
    step(6);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTiming, MovesByAddUpWhileMovesToEndOnTheirTarget) {
    RefPtr<Node> node = addNode();
    // Both moves change the position in the same frames, so each has to add its own share and not
    // write back a position remembered from its start.
    node->runAction(MoveBy::create(0.5f, {100.0f, 0.0f}));
    node->runAction(MoveBy::create(0.5f, {0.0f, 50.0f}));
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 50.0f));

    node->runAction(MoveTo::create(0.5f, {0.0f, 0.0f}));
    step(15);
    node->setPosition(1000.0f, 1000.0f);  // someone moves it meanwhile
    // The move works towards a fixed end point, so the jump to 1000, 1000 leaves no trace once it
    // finishes.
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f));
}

TEST_F(ActionTiming, StopByTagStopsOnlyThatAction) {
    RefPtr<Node> node = addNode();
    // The plain pointers returned here do not keep the actions alive, so neither is used once its
    // action has been stopped or has finished.
    Action* turn = node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    turn->setTag(1289);
    Action* move = node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
    move->setTag(7);
    EXPECT_EQ(node->getActionByTag(1289), turn);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    step(30);
    node->stopActionByTag(1289);
    EXPECT_EQ(node->getActionByTag(1289), nullptr);
    float stoppedAt = node->getRotation();
    // The move has now had its full 60 frames, unaffected by the stop, while the rotation has not
    // changed. One action was stopped and the other finished, so none is left.
    step(30);
    EXPECT_FLOAT_EQ(node->getRotation(), stoppedAt);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CloneKeepsTagAndTimingAndRunsIndependently) {
    std::vector<int> fired;
    RefPtr<Action> original = Sequence::create(DelayTime::create(0.5f), noteFrame(fired));
    original->setTag(42);
    RefPtr<Node> a = addNode();
    RefPtr<Node> b = addNode();
    a->runAction(original);
    step(15);
    // The same object run again elsewhere runs as its own copy.
    Action* second = b->runAction(original);
    // The first run is still under way on the other node, so sharing one object would mix up their
    // elapsed times. The tag is carried over to the copy.
    EXPECT_NE(second, original.get());
    EXPECT_EQ(second->getTag(), 42);
    step(100);
    // Both runs note into the same vector: the first ends on frame 30, and the second, started
    // after 15 frames, on 15 + 30 = 45.
    EXPECT_EQ(fired, (std::vector<int>{30, 45}));
}

TEST_F(ActionTiming, ActionsWaitWhileTheirNodeIsNotRunning) {
    // Created without addNode on purpose, to stay outside the scene at first. This handle also
    // keeps the node alive while it is removed later on.
    RefPtr<Node> node = Node::create();
    node->runAction(MoveBy::create(0.5f, {30.0f, 0.0f}));
    step(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f) << "not in the running scene";
    scene().addChild(node);
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
    // Passing false keeps the action with the node: after the return to the scene it carries on
    // from 15 and needs only the remaining 15 frames.
    node->removeFromParent(false);
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f) << "paused while out of the scene";
    scene().addChild(node);
    step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(ActionTiming, ActionRunDuringAFrameStartsOnTheNextOne) {
    RefPtr<Node> node = addNode();
    std::vector<int> fired;
    // The outer call fires on frame 6. The inner sequence counts frame 7 as its first, so its 6
    // frames end on 12; had it also been advanced during frame 6, it would end on 11.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         node->runAction(Sequence::create(DelayTime::create(0.1f),
                                                                          noteFrame(fired)));
                                     })));
    step(30);
    EXPECT_EQ(fired, (std::vector<int>{12}));
}

TEST_F(ActionTiming, CallThatDestroysItsOwnNodeIsSafe) {
    std::vector<int> fired;
    {
        // The handle is local to this block, and the callback gets the node as an argument instead
        // of capturing one, so nothing in the test keeps the node alive when it is removed.
        RefPtr<Node> node = addNode();
        node->runAction(Sequence::create(
            DelayTime::create(0.1f),
            CallFuncN::create([](Node* self) { self->removeFromParent(); }), noteFrame(fired)));
    }
    // The scene held the last handle; the node goes while its own call runs.
    step(20);
    EXPECT_TRUE(fired.empty()) << "a removed node's sequence stops with it";
    EXPECT_EQ(scene().getChildrenCount(), 0u);
}

TEST_F(ActionTiming, CallThatStopsItsOwnActionsEndsTheSequence) {
    RefPtr<Node> node = addNode();
    std::vector<int> fired;
    // The stop on frame 1 must end the very sequence that is making the call, before its next
    // step, as well as the second sequence, which would have fired on frame 12.
    node->runAction(
        Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), noteFrame(fired)));
    node->runAction(Sequence::create(DelayTime::create(0.2f), noteFrame(fired)));
    step(30);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CallThatRestartsItsOwnSequenceRunsItAgainFromTheStart) {
    RefPtr<Node> node = addNode();
    std::vector<int> fired;
    int restarts = 0;
    // Declared before it is assigned, so that the callback inside the sequence can refer to the
    // sequence itself.
    RefPtr<Action> sequence;
    sequence = Sequence::create(DelayTime::create(0.1f), noteFrame(fired), CallFunc::create([&] {
                                    // Only the first pass restarts. Without this guard the
                                    // sequence would start over every 6 frames and note frame 18
                                    // too; instead the second pass goes on into the long delay.
                                    if (restarts++ == 0) {
                                        node->stopAction(sequence.get());
                                        node->runAction(sequence);
                                    }
                                }),
                                DelayTime::create(1.0f));
    node->runAction(sequence);
    step(20);
    // Restarted during frame 6, so it starts over on frame 7 and calls again on frame 12.
    EXPECT_EQ(fired, (std::vector<int>{6, 12}));
    sequence = nullptr;
}

TEST_F(ActionTiming, ScheduledCallsFollowTheFrameClock) {
    RefPtr<Node> node = addNode();
    std::vector<int> once;
    std::vector<int> repeated;
    node->scheduleOnce([&](float) { once.push_back(frame()); }, 0.5f, "once");
    // The count is of repeats after the first call, so 2 gives three calls. The first comes after
    // a full interval of 15 frames, not at once.
    node->schedule([&](float) { repeated.push_back(frame()); }, 0.25f, 2, 0.0f, "thrice");
    step(60);
    EXPECT_EQ(once, (std::vector<int>{30}));
    EXPECT_EQ(repeated, (std::vector<int>{15, 30, 45}));
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(ActionTiming, AnimateShowsEachFrameOnTimeAndKeepsOrRestores) {
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Texture2D> texture =
        Texture2D::createWithImage(enginetest::solidImage(40, 10, Color4B(255, 255, 255, 255)));
    const char* names[] = {"f0", "f1", "f2", "f3"};
    for (int i = 0; i < 4; ++i) {
        // The image is 40 by 10, so the four frames are 10 by 10 squares side by side, starting at
        // x 0, 10, 20 and 30.
        frames.push_back(SpriteFrame::create(
            texture, Rect(10.0f * static_cast<float>(i), 0, 10, 10), 1.0f, names[i]));
    }
    RefPtr<SpriteFrame> start = SpriteFrame::createWithTexture(texture, "start");
    RefPtr<Animation> keep = Animation::create(frames, 0.1f);
    ASSERT_TRUE(keep);
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(start);
    scene().addChild(sprite);
    sprite->runAction(Animate::create(keep));
    std::vector<std::string> shown;
    // Stepping one frame at a time puts frame n at index n - 1, so index 5 is frame 6. The
    // animation ends on frame 24, and 26 steps look just past it.
    for (int i = 0; i < 26; ++i) {
        step();
        shown.push_back(sprite->getSpriteFrame()->getName());
    }
    // 0.1 s per frame: f1 from frame 6 on, f2 from 12, f3 from 18; the last stays.
    EXPECT_EQ(shown[0], "f0");
    EXPECT_EQ(shown[4], "f0");
    EXPECT_EQ(shown[5], "f1");
    EXPECT_EQ(shown[11], "f2");
    EXPECT_EQ(shown[17], "f3");
    EXPECT_EQ(shown[25], "f3");

    RefPtr<Animation> restore = Animation::create(frames, 0.1f);
    restore->setRestoreOriginalFrame(true);
    // The sprite still shows f3 from the first run. The frame shown when the animation starts is
    // the one restored, so it has to be set back before running.
    sprite->setSpriteFrame(start);
    sprite->runAction(Animate::create(restore));
    step(10);
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "f1");
    // 30 frames in all, past the end at 24, so the original frame is back in place of f3.
    step(20);
    EXPECT_EQ(sprite->getSpriteFrame(), start);
}

// Invalid input gives an empty handle, so callers must check what create returns. One null part is
// enough to refuse a whole sequence, even next to a valid delay.
TEST_F(ActionTiming, BadCompositionsAreRefused) {
    EXPECT_FALSE(Sequence::create(std::vector<RefPtr<FiniteTimeAction>>{}));
    EXPECT_FALSE(Sequence::create(DelayTime::create(1.0f), RefPtr<CallFunc>()));
    EXPECT_FALSE(Spawn::create(std::vector<RefPtr<FiniteTimeAction>>{nullptr}));
    EXPECT_FALSE(RepeatForever::create(Sequence::create(CallFunc::create([] {}))))
        << "a repetition of no length would never end a frame";
    EXPECT_FALSE(EaseIn::create(nullptr, 2.0f));
    EXPECT_FALSE(Animation::create({}, 0.1f));
    RefPtr<Node> node = addNode();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

}  // namespace
