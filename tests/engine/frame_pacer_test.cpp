#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/FramePacer.h"

using namespace engine;

namespace {

// Frames 10 ms apart: each one's work is due 8 ms ahead of its present time.
constexpr double intervalMs = 10.0;
constexpr double workAheadMs = 8.0;

// One frame of a loop run on a fake clock, in milliseconds.
struct Frame {
    double workMs;
    // The loop rests this long before the frame (0: no rest, the beat goes on).
    double restMs = 0.0;
    // The loop wakes this much later than the frame's work was due (a busy machine).
    double wakesLateMs = 0.0;
    // The frame shows a picture (a frame may find nothing new to show).
    bool presents = true;
};

// What the frame did: when its work began, when its picture reached the window, the step its
// animations moved by, and whether it followed a rest.
struct Seen {
    double beginMs;
    double shownMs;
    double stepMs;
    bool afterRest;
};

struct PacingCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<Seen> seen;
};

void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

// A pacer on a fake clock that reads `nowMs` and whose sleep moves it on.
FramePacer pacerOn(double& nowMs, double workShare = workAheadMs / intervalMs) {
    return FramePacer([&nowMs] { return nowMs / 1000.0; },
                      [&nowMs](double seconds) { nowMs += seconds * 1000.0; }, workShare);
}

// Runs the frames as the desktop loop does, the render device's present in the middle; the
// window takes `presentMs` to show each picture.
std::vector<Seen> run(const std::vector<Frame>& frames, double presentMs = 0.0,
                      double workShare = workAheadMs / intervalMs) {
    double nowMs = 0.0;
    FramePacer pacer = pacerOn(nowMs, workShare);
    std::vector<Seen> seen;
    for (const Frame& frame : frames) {
        if (frame.restMs > 0.0) {
            nowMs += frame.restMs;
            pacer.rest();
        }
        nowMs += pacer.secondsUntilWork(intervalMs / 1000.0) * 1000.0 + frame.wakesLateMs;
        const double beginMs = nowMs;
        const FramePacer::FrameStep step = pacer.beginFrame(intervalMs / 1000.0);
        nowMs += frame.workMs;
        double shownMs = -1.0;
        if (frame.presents) {
            pacer.holdPresent();
            shownMs = nowMs;
            nowMs += presentMs;
        }
        pacer.endFrame();
        seen.push_back({beginMs, shownMs, step.seconds * 1000.0, step.afterRest});
    }
    return seen;
}

class FramePacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, ShowsFramesOnTheBeatWithStepsBetweenTheirPictures) {
    const PacingCase& c = GetParam();
    const std::vector<Seen> seen = run(c.frames);
    ASSERT_EQ(seen.size(), c.seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(seen[i].beginMs, c.seen[i].beginMs, 1e-6);
        EXPECT_NEAR(seen[i].shownMs, c.seen[i].shownMs, 1e-6);
        EXPECT_NEAR(seen[i].stepMs, c.seen[i].stepMs, 1e-6);
        EXPECT_EQ(seen[i].afterRest, c.seen[i].afterRest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FakeClock, FramePacing,
    ::testing::Values(
        // The first frame is shown as soon as drawn; the beat goes on from its picture.
        PacingCase{
            "SteadyFrames",
            {{3}, {3}, {3}, {3}},
            {{0, 3, 10, true}, {5, 13, 10, false}, {15, 23, 10, false}, {25, 33, 10, false}}},
        PacingCase{
            "HeavyFrameWithinItsBudgetIsShownOnTheBeat",
            {{3}, {3}, {7.5}, {3}},
            {{0, 3, 10, true}, {5, 13, 10, false}, {15, 23, 10, false}, {25, 33, 10, false}}},
        // Shown 2 ms late, at once; the next picture keeps the beat, its step only what is left.
        PacingCase{"HeavyFrameOverItsBudgetIsShownAtOnceAndTheBeatKept",
                   {{3}, {10}, {3}, {3}},
                   {{0, 3, 10, true}, {5, 15, 10, false}, {15, 23, 8, false}, {25, 33, 10, false}}},
        // 12 ms late, more than an interval: the beat starts again from that picture.
        PacingCase{
            "FrameFarBehindStartsTheBeatAgain",
            {{3}, {20}, {3}, {3}},
            {{0, 3, 10, true}, {5, 25, 10, false}, {27, 35, 10, false}, {37, 45, 10, false}}},
        // Begun 4 ms after its present time: its step runs to when it began, and the next
        // frame, due at once, catches up with the beat.
        PacingCase{
            "LoopWokenLateMovesTheStepToWhenTheFrameBegan",
            {{3}, {3, 0, 12}, {3}, {3}},
            {{0, 3, 10, true}, {17, 20, 14, false}, {20, 23, 3, false}, {25, 33, 10, false}}},
        PacingCase{"LoopWokenFarBehindStartsTheBeatAgain",
                   {{3}, {3, 0, 16}, {3}},
                   {{0, 3, 10, true}, {21, 24, 18, false}, {26, 34, 10, false}}},
        // A tap after a rest is shown as soon as drawn, heavy or not, and so is the frame
        // after it, on the beat that starts from the tap's picture.
        PacingCase{"WakeFromRestIsShownAtOnceAndItsNextFrameOnTime",
                   {{3}, {3}, {9, 500}, {3}, {3}},
                   {{0, 3, 10, true},
                    {5, 13, 10, false},
                    {513, 522, 10, true},
                    {524, 532, 10, false},
                    {534, 542, 10, false}}},
        // A frame with nothing new to show keeps its place on the beat.
        PacingCase{"FrameShowingNothingKeepsTheBeat",
                   {{3}, {3, 0, 0, false}, {3}},
                   {{0, 3, 10, true}, {5, -1, 10, false}, {15, 23, 10, false}}}),
    [](const ::testing::TestParamInfo<PacingCase>& param) {
        return std::string(param.param.name);
    });

// The window's own time to show a picture is not taken out of the animations: they move by
// whole intervals, as the pictures follow each other on screen.
TEST(FramePacer, StepsAddUpToTheBeatWhenTheWindowTakesTimeToShowAPicture) {
    const std::vector<Seen> seen = run({{3}, {3}, {3}, {3}}, 1.5);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].shownMs - seen[i - 1].shownMs, intervalMs, 1e-6) << "frame " << i;
        EXPECT_NEAR(seen[i].stepMs, intervalMs, 1e-6) << "frame " << i;
    }
}

// By default a frame's work is due as soon as the picture before it went out: the loop wakes
// once a frame, in the hold, and every picture still keeps the beat.
TEST(FramePacer, ByDefaultAFrameIsDueAsSoonAsThePictureBeforeItWentOut) {
    const std::vector<Seen> seen = run({{3}, {3}, {8}, {3}}, 1.5, FramePacer::defaultWorkShare);
    const std::vector<double> begins{0, 4.5, 14.5, 24.5};
    const std::vector<double> shown{3, 13, 23, 33};
    ASSERT_EQ(seen.size(), begins.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].beginMs, begins[i], 1e-6) << "frame " << i;
        EXPECT_NEAR(seen[i].shownMs, shown[i], 1e-6) << "frame " << i;
    }
}

TEST(FramePacer, HoldsNoPictureOutsideAFrame) {
    double nowMs = 0.0;
    FramePacer pacer = pacerOn(nowMs);
    pacer.beginFrame(intervalMs / 1000.0);
    pacer.endFrame();
    pacer.beginFrame(intervalMs / 1000.0);
    pacer.endFrame();  // done at once, before its present time, with nothing shown
    pacer.holdPresent();
    EXPECT_EQ(nowMs, 0.0);
}

}  // namespace
