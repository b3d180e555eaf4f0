// How far and how long the match list glides after the finger lets go.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scenes/matches/ScrollFling.h"

namespace {

using Easing = ScrollFling::Easing;
using Move = ScrollFling::Move;

// One stroke and the moves it should plan. The list rests between 0 and maxScroll. An upward
// stroke has startY above endY in value and raises listY, a downward one lowers it.
struct FlingCase {
    const char* name;
    float listY;
    float maxScroll;
    float startY;  // view coordinates, y down
    float endY;
    double milliseconds;
    // In playing order: a glide first, then the return if the glide ends outside the range. Empty
    // means the list stays where it is.
    std::vector<Move> expected;
    // GoogleTest finds this by argument lookup and prints the case name in a failure message
    // instead of the raw bytes of the struct.
    friend void PrintTo(const FlingCase& c, std::ostream* out) { *out << c.name; }
};

class ScrollFlingTest : public ::testing::TestWithParam<FlingCase> {};

// The expected speed follows the stroke: 300 px in 150 ms glides at 1000 px/s, 600 px in 30 ms at
// 10000 px/s, so 800 px take 0.08 s. Returns run at 960 px/s, so 40 px take 40/960 s. A list
// already beyond the allowance, as at -100, skips the glide even for a fast stroke, and its direct
// return has no easing.
TEST_P(ScrollFlingTest, PlansTheGlideAndTheReturn) {
    const FlingCase& c = GetParam();
    const std::vector<Move> moves =
        ScrollFling::plan(c.listY, c.maxScroll, c.startY, c.endY, c.milliseconds);
    // Must stop the test here, because the loop indexes expected with the positions of moves and a
    // shorter list would be read past its end.
    ASSERT_EQ(moves.size(), c.expected.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_NEAR(moves[i].targetY, c.expected[i].targetY, 1e-3) << "move " << i;
        // Durations such as 40/960 have no exact float value, so they are compared within a
        // tolerance.
        EXPECT_NEAR(moves[i].seconds, c.expected[i].seconds, 1e-5) << "move " << i;
        EXPECT_EQ(moves[i].easing, c.expected[i].easing) << "move " << i;
    }
}

// 300 px in 150 ms is 2 px/ms: 1000 px in 1 s, with 40 px allowed past an end.
INSTANTIATE_TEST_SUITE_P(
    Strokes, ScrollFlingTest,
    ::testing::Values(
        FlingCase{"UpwardWithRoomGlidesAThousandPixelsInOneSecond",
                  0,
                  5000,
                  600,
                  300,
                  150,
                  {{1000, 1.0f, Easing::sineOut}}},
        FlingCase{"UpwardNearTheEndStopsFortyPastItAndReturns",
                  0,
                  500,
                  600,
                  300,
                  150,
                  {{540, 0.54f, Easing::sineOut}, {500, 40.0f / 960, Easing::sineIn}}},
        FlingCase{"DownwardAtTheTopStopsFortyAboveAndReturns",
                  0,
                  5000,
                  300,
                  600,
                  150,
                  {{-40, 0.04f, Easing::sineOut}, {0, 40.0f / 960, Easing::sineIn}}},
        FlingCase{"DownwardLandingWithinTheAllowanceStillReturns",
                  990,
                  5000,
                  300,
                  600,
                  150,
                  {{-10, 1.0f, Easing::sineOut}, {0, 10.0f / 960, Easing::sineIn}}},
        FlingCase{"VeryFastStrokeOvershootsAtMostThreeHundred",
                  0,
                  500,
                  600,
                  0,
                  30,
                  {{800, 0.08f, Easing::sineOut}, {500, 300.0f / 960, Easing::sineIn}}},
        FlingCase{"ListPulledFarPastTheTopGoesStraightBack",
                  -100,
                  5000,
                  300,
                  600,
                  150,
                  {{0, 100.0f / 960, Easing::none}}},
        FlingCase{"ListPulledFarPastTheBottomGoesStraightBack",
                  700,
                  500,
                  600,
                  300,
                  150,
                  {{500, 200.0f / 960, Easing::none}}},
        FlingCase{"SlowDragInRangeStaysWhereTheFingerLeftIt", 200, 500, 300, 290, 100, {}},
        FlingCase{"SlowDragPastTheTopReturnsIntoRange",
                  -30,
                  500,
                  300,
                  310,
                  100,
                  {{0, 30.0f / 960, Easing::none}}},
        FlingCase{"SlowDragPastTheBottomReturnsIntoRange",
                  560,
                  500,
                  300,
                  290,
                  100,
                  {{500, 60.0f / 960, Easing::none}}},
        FlingCase{"StrokeWithoutMeasurableTimeDoesNotGlide", 100, 500, 600, 300, 0, {}}),
    [](const ::testing::TestParamInfo<FlingCase>& param) { return std::string(param.param.name); });

// The speed is the distance without its sign over the time, in px/ms. The threshold of 0.5 is
// inclusive: 49 px in 100 ms gives 0.49 and counts as still, 50 px gives 0.5 and is kept. A time
// of zero gives 0 instead of a division by zero.
TEST(ScrollFlingSpeedTest, SlowStrokesCountAsStill) {
    EXPECT_DOUBLE_EQ(ScrollFling::strokeSpeed(300, 150), 2.0);
    EXPECT_DOUBLE_EQ(ScrollFling::strokeSpeed(-300, 150), 2.0);
    EXPECT_DOUBLE_EQ(ScrollFling::strokeSpeed(49, 100), 0.0);
    EXPECT_DOUBLE_EQ(ScrollFling::strokeSpeed(50, 100), 0.5);
    EXPECT_DOUBLE_EQ(ScrollFling::strokeSpeed(300, 0), 0.0);
}

TEST(ScrollFlingSettleTest, ReturnsToTheNearestEndAtNineHundredSixtyPointsPerSecond) {
    EXPECT_TRUE(ScrollFling::settle(0, 0).empty());
    EXPECT_TRUE(ScrollFling::settle(250, 500).empty());
    EXPECT_EQ(ScrollFling::settle(-96, 500), (std::vector<Move>{{0, 0.1f, Easing::sineOut}}));
    EXPECT_EQ(ScrollFling::settle(596, 500), (std::vector<Move>{{500, 0.1f, Easing::sineOut}}));
}

}  // namespace
