/*
 * Checks how the computer player weighs and picks moves: the per-level weight tables, the rules
 * that adjust them for one candidate, and the choice among the scored candidates. A test first
 * brings a Board to a position, by record or by picture, and fills its candidate list, because
 * scoreVariantArr and chooseMove work on that list. The scores run parallel to it, duplicates
 * included. explain and evaluate take a single cell instead and need no list. Random sources are
 * passed in, so seeded or scripted bits make each choice repeatable.
 */
#include "core/CpuOpponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "core/CpuLevels.h"
#include "core/MoveRecord.h"
#include "core/SeededRandomBitSource.h"
#include "tests/core/BoardPicture.h"

namespace reversi {
namespace {

using test::boardFromPicture;
using test::cellsOf;

// Hands out the bits it was given, then zeros; counts what was drawn.
class ScriptedBits : public RandomBitSource {
  public:
    explicit ScriptedBits(std::vector<int> bits) : bits_(std::move(bits)) {}
    std::uint32_t nextWord() override {
        // The count goes on past the end of the script, so a draw too many shows up in drawn.
        const std::size_t i = drawn++;
        return i < bits_.size() ? static_cast<std::uint32_t>(bits_[i]) : 0u;
    }
    std::size_t drawn = 0;

  private:
    std::vector<int> bits_;
};

// Looks up the score of one cell through the same list scoring that chooseMove depends on. The
// first match is enough, since repeated entries score alike.
int scoreOf(const Board& board, int cell, int level) {
    // A copy is filled, so the caller's board keeps the list it had.
    Board filled = board;
    filled.fillVariantArr();
    const std::vector<int> scores = CpuOpponent::scoreVariantArr(filled, level);
    const std::vector<int> cells = cellsOf(filled.variantArr());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == cell) {
            return scores[i];
        }
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has
    // to be returned.
    ADD_FAILURE() << "cell " << cell << " is not a legal move";
    return 0;
}

TEST(CpuLevelsTest, FullTableMirrorsTheQuadrant) {
    const int level4[8][8] = {
        {500, -240, 185, 169, 169, 185, -240, 500}, {-240, -430, 1, 9, 9, 1, -430, -240},
        {185, 1, 49, 23, 23, 49, 1, 185},           {169, 9, 23, 32, 32, 23, 9, 169},
        {169, 9, 23, 32, 32, 23, 9, 169},           {185, 1, 49, 23, 23, 49, 1, 185},
        {-240, -430, 1, 9, 9, 1, -430, -240},       {500, -240, 185, 169, 169, 185, -240, 500}};
    for (int cell = 0; cell < 64; ++cell) {
        // The table is indexed by row and column, cell / 8 and cell % 8, and reads the same when
        // either is mirrored.
        EXPECT_EQ(CpuLevels::weight(4, cell), level4[cell / 8][cell % 8]) << "cell " << cell;
    }
    // Level 2 keeps its lopsided quarter: row 1 column 2 differs from row 2 column 1.
    EXPECT_EQ(CpuLevels::weight(2, 10), 49);
    // Cells 10 and 17 swap row and column, so a table that assumed diagonal symmetry would give
    // them one weight.
    EXPECT_EQ(CpuLevels::weight(2, 17), 23);
    EXPECT_EQ(CpuLevels::weight(2, 53), 49);  // row 6, column 5 mirrors row 1, column 2
}

TEST(CpuLevelsTest, LevelsOutsideTheTablesAreClamped) {
    // The usable levels are 0 to 4. The extreme integers make sure a stored value of any size is
    // brought into range before it picks a table.
    const std::pair<int, int> cases[] = {{-1, 0}, {INT_MIN, 0}, {0, 0},      {3, 3},
                                         {4, 4},  {5, 4},       {INT_MAX, 4}};
    for (auto [stored, used] : cases) {
        EXPECT_EQ(CpuLevels::clamp(stored), used) << stored;
        EXPECT_EQ(CpuLevels::weight(stored, 1), CpuLevels::weight(used, 1));
    }
    Board board;
    board.fillVariantArr();
    // Scoring clamps the level as well, so callers may pass a stored level as it is.
    EXPECT_EQ(CpuOpponent::scoreVariantArr(board, 99), CpuOpponent::scoreVariantArr(board, 4));
    EXPECT_EQ(CpuOpponent::scoreVariantArr(board, -7), CpuOpponent::scoreVariantArr(board, 0));
}

TEST(CpuLevelsTest, AdaptationFollowsTheResult) {
    struct Case {
        int level, player, computer, expected;
    };
    // The step is taken after clamping and then limited to 0 through 3. Level 99 becomes 4 and a
    // loss makes it 3; level -5 becomes 0 and a win makes it 1. Level 4 is valid but sits above
    // the limit for a win, so winning there also leads to 3.
    const Case cases[] = {
        {0, 40, 24, 1},  {2, 33, 31, 3},  {3, 64, 0, 3},  // won: one up, at most 3
        {1, 20, 44, 0},  {0, 10, 54, 0},                  // lost: one down, at least 0
        {2, 32, 32, 2},                                   // tie: unchanged
        {99, 10, 54, 3}, {-5, 40, 24, 1}, {4, 40, 24, 3}  // damaged values are clamped first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CpuLevels::adapt(c.level, c.player, c.computer), c.expected)
            << c.level << " " << c.player << ":" << c.computer;
    }
}

TEST(CpuOpponentTest, LevelZeroRepliesToTheOpeningOn19) {
    Board board;
    // The byte holds x = 2 and y = 3, which is cell 19. The move turns 27 and leaves white with
    // the single disc 36, whose only replies are 18, 20 and 34.
    replayRecord(board, "\x23");  // black on 19; the computer plays white
    ASSERT_FALSE(board.blackToMove());
    EXPECT_EQ(scoreOf(board, 34, 0), -624);
    EXPECT_EQ(scoreOf(board, 18, 0), -1);
    EXPECT_EQ(scoreOf(board, 20, 0), 0);
    // After white on 20, three white discs in column 4 face three black ones in column 3. The two
    // sides mirror each other, so weights and frontiers match and the score is 0.
    const CpuEvaluation on20 = CpuOpponent::explain(board, 20, 0);
    EXPECT_EQ(on20.ownWeight, 34);
    EXPECT_EQ(on20.opponentWeight, 34);
    EXPECT_EQ(on20.ownFrontier, 13);
    EXPECT_EQ(on20.opponentFrontier, 13);

    board.fillVariantArr();
    // The best score is unique, 0 against -1 and -624, so the seed must not matter.
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        SeededRandomBitSource random(seed);
        const auto choice = CpuOpponent::chooseMove(board, 0, random);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->cell, 20);
        EXPECT_EQ(choice->score, 0);
    }
}

TEST(CpuOpponentTest, TakingACornerZeroesItsNeighboursForThatCandidateOnly) {
    const Board board = boardFromPicture({"........", ".W......", "..B.....", "...WB...",
                                          "...BW...", "........", "........", "........"},
                                         true);
    // Black on 0 turns 9 and holds the corner, which lifts the penalty from the three squares
    // around it.
    const CpuEvaluation corner = CpuOpponent::explain(board, 0, 0);
    EXPECT_EQ(corner.weightBoard[1], 0);
    EXPECT_EQ(corner.weightBoard[8], 0);
    EXPECT_EQ(corner.weightBoard[9], 0);
    // This runs after the corner was examined on purpose: zeroes written to a shared table would
    // show up here in place of the original penalties.
    const CpuEvaluation elsewhere = CpuOpponent::explain(board, 44, 0);
    EXPECT_EQ(elsewhere.weightBoard[1], -150);
    EXPECT_EQ(elsewhere.weightBoard[8], -150);
    EXPECT_EQ(elsewhere.weightBoard[9], -250);
}

TEST(CpuOpponentTest, DuplicatedEntriesScoreAlike) {
    Board board;
    // The record plays black on 44 and white on 43, which leaves 42 and 26 listed twice.
    replayRecord(board, "TS");
    board.fillVariantArr();
    ASSERT_EQ(cellsOf(board.variantArr()), (std::vector<int>{42, 26, 42, 26, 50, 34, 18}));
    for (int level = 0; level <= 4; ++level) {
        const std::vector<int> scores = CpuOpponent::scoreVariantArr(board, level);
        EXPECT_EQ(scores[0], scores[2]);
        EXPECT_EQ(scores[1], scores[3]);
        // Scoring the cell directly must agree with scoring it through the list.
        EXPECT_EQ(scores[0], CpuOpponent::evaluate(board, 42, level));
    }
}

// One weight of one candidate after every rule, on a drawn position with black to move.
struct WeightCase {
    const char* name;
    std::vector<std::string> picture;
    bool blackToMove;
    int level;
    // The square the side to move is assumed to take; explain accepts it even if it flips nothing.
    int played;
    std::vector<std::pair<int, int>> weights;  // cell, expected final weight
};

class EvaluationWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(EvaluationWeightTest, FinalWeights) {
    const WeightCase& c = GetParam();
    const Board board = boardFromPicture(c.picture, c.blackToMove);
    // The weights are read after the candidate has been played, so the discs it places and turns
    // count as part of the position.
    const CpuEvaluation evaluation = CpuOpponent::explain(board, c.played, c.level);
    for (auto [cell, weight] : c.weights) {
        EXPECT_EQ(evaluation.weightBoard[static_cast<std::size_t>(cell)], weight)
            << "cell " << cell;
    }
}

// Rows 3 to 7, the five that complete a picture when only the top three matter.
const std::vector<std::string> emptyBelowRow2 = {"........", "........", "........", "........",
                                                 "........"};

// Joins three top rows with five further ones to make the eight that a board needs. The top is
// taken by value because it is extended in place.
std::vector<std::string> picture(std::vector<std::string> top,
                                 const std::vector<std::string>& rest = emptyBelowRow2) {
    top.insert(top.end(), rest.begin(), rest.end());
    return top;
}

// Cases that play 20 or 27 use a square that flips nothing, so the edge is judged exactly as
// drawn. The others play on the edge itself. The corner bonus at level 0 is 18, which gives 100 +
// 18 = 118 for a run walked from one corner and 100 + 18 + 18 = 136 for the inner squares of row
// 7. In the white corner walk, square 2 rises from 30 to 48 and square 3, where the walk stops,
// keeps 10.
INSTANTIATE_TEST_SUITE_P(
    Rules, EvaluationWeightTest,
    ::testing::Values(
        // Level 4: a fresh C-square with its corner and the square beyond empty weighs 90.
        WeightCase{
            "CSquareLevel4", picture({"........", ".W......", ".B......"}), true, 4, 1, {{1, 90}}},
        WeightCase{"CSquareOnlyAtLevel4",
                   picture({"........", ".W......", ".B......"}),
                   true,
                   3,
                   1,
                   {{1, -240}}},
        // Level 4: the forward check of 3 finds no own disc after the opponent's; its backward
        // check does not apply (4 is an opponent disc): -240 - 169.
        WeightCase{"EdgeApproachForward",
                   picture({"....WW..", "...W....", "...B...."}),
                   true,
                   4,
                   3,
                   {{3, -409}}},
        // Both checks fail: -480 - 169.
        WeightCase{"EdgeApproachBothWays",
                   picture({".WB.BW..", "...W....", "...B...."}),
                   true,
                   4,
                   3,
                   {{3, -649}}},
        // No backward check at position 1: the opponent corner behind leaves cell 1 at 0.
        WeightCase{"NoBackwardCheckAtPosition1",
                   picture({"W.......", "........", "........"}),
                   true,
                   4,
                   1,
                   {{1, 0}}},
        // The forward check is made at position 6: the opponent corner ahead, nothing own.
        WeightCase{"ForwardCheckAtPosition6",
                   picture({".......W", "........", "........"}),
                   true,
                   4,
                   6,
                   {{6, -240}}},
        // An own run from the corner followed by an empty square: 100 plus the corner bonus.
        WeightCase{"EdgeRunWithCornerBonus",
                   picture({"B.......", "........", "........"}),
                   true,
                   0,
                   1,
                   {{0, 118}, {1, 118}, {2, 30}}},
        // A run hemmed in by the opponent gets nothing; 1 is a corner neighbour.
        WeightCase{"EdgeRunHemmedIn",
                   picture({"WBBW....", "........", "........"}),
                   true,
                   0,
                   20,
                   {{1, 0}, {2, 30}}},
        // A white corner's walk passes empty squares and white discs, stops at black.
        WeightCase{"WhiteCornerWalkBlackMoves",
                   picture({"W.WB....", "........", "........"}),
                   true,
                   0,
                   20,
                   {{1, 18}, {2, 48}, {3, 10}}},
        WeightCase{"WhiteCornerWalkWhiteMoves",
                   picture({"W.WB....", "........", "........"}),
                   false,
                   0,
                   20,
                   {{1, 18}, {2, 48}, {3, 10}}},
        // A black corner's walk stops at the first square that is not black.
        WeightCase{"BlackCornerWalk",
                   picture({"B.B.....", "........", "........"}),
                   true,
                   0,
                   20,
                   {{1, 0}, {2, 30}}},
        // Row 7 all black: walked from both corners, its inner squares get the bonus twice;
        // row 0 all black: corner 7 skips the walk corner 0 already made.
        WeightCase{"DoubleBonusOnRow7",
                   picture({"BBBBBBBB", "........", "........"},
                           {"........", "........", "........", "........", "BBBBBBBB"}),
                   true,
                   0,
                   27,
                   {{57, 136},
                    {59, 136},
                    {62, 136},
                    {56, 118},
                    {63, 118},
                    {1, 118},
                    {6, 118},
                    {0, 118},
                    {7, 118}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CpuOpponentTest, EqualScoresAtTheStartSplitByCoinFlips) {
    Board board;
    board.fillVariantArr();
    for (int level = 0; level <= 4; ++level) {
        const std::vector<int> scores = CpuOpponent::scoreVariantArr(board, level);
        // The opening is symmetrical, so its four moves tie at each level, and the trials below
        // can mix levels without changing the odds.
        EXPECT_THAT(scores, ::testing::Each(scores[0])) << "level " << level;
    }
    SeededRandomBitSource random(4242);
    std::map<int, int> picks;
    const int trials = 16000;
    for (int i = 0; i < trials; ++i) {
        ++picks[CpuOpponent::chooseMove(board, i % 5, random)->cell];
    }
    // A later equal entry replaces the current pick on a one. The last in the list, 19, therefore
    // wins half the time and 37 half of the rest. The remaining quarter is split evenly between 26
    // and 44, the first entry, which wins when the other three draw zeros. Of 16000 trials that is
    // 8000, 4000, 2000 and 2000, each allowed to be off by a tenth.
    EXPECT_NEAR(picks[19], trials / 2, trials / 20);
    EXPECT_NEAR(picks[37], trials / 4, trials / 40);
    EXPECT_NEAR(picks[26], trials / 8, trials / 80);
    EXPECT_NEAR(picks[44], trials / 8, trials / 80);
    // No cell outside these four was picked.
    EXPECT_EQ(picks.size(), 4u);
}

TEST(CpuOpponentTest, EachEqualEntryTakesOneBitAndALaterOneWinsOnAOne) {
    Board board;
    board.fillVariantArr();  // 44, 26, 37, 19, all equal
    struct Case {
        std::vector<int> bits;
        int expectedCell;
    };
    // The last one in the script decides: {0, 1, 1, 0} moves from 44 to 26 and then to 37. The
    // first bit has no effect, since there is no earlier entry to replace.
    const Case cases[] = {{{0, 0, 0, 0}, 44}, {{1, 0, 0, 0}, 44}, {{0, 1, 0, 0}, 26},
                          {{0, 1, 1, 0}, 37}, {{1, 1, 1, 1}, 19}, {{0, 0, 1, 0}, 37}};
    for (const Case& c : cases) {
        ScriptedBits bits(c.bits);
        EXPECT_EQ(CpuOpponent::chooseMove(board, 2, bits)->cell, c.expectedCell);
        // The first entry draws a bit too, so the number of draws equals the number of tied
        // entries.
        EXPECT_EQ(bits.drawn, 4u);
    }
}

TEST(CpuOpponentTest, AHigherScoreWinsWithoutAnyCoinFlipDeciding) {
    Board board;
    replayRecord(board, "\x23");
    board.fillVariantArr();
    const std::vector<int> scores = CpuOpponent::scoreVariantArr(board, 0);
    const int best = *std::max_element(scores.begin(), scores.end());
    // All zeros and all ones are the two extremes: neither may hold back a higher score or let a
    // lower one in.
    for (int allOnes = 0; allOnes <= 1; ++allOnes) {
        ScriptedBits bits(std::vector<int>(scores.size(), allOnes));
        const auto choice = CpuOpponent::chooseMove(board, 0, bits);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->score, best);
        // The index and the cell of a choice have to name the same list entry.
        EXPECT_EQ(board.variantArr()[choice->variantIndex], choice->cell);
    }
}

TEST(CpuOpponentTest, NoEntriesNoChoice) {
    // White to move cannot enclose the black disc in the corner, so the list stays empty.
    Board board = boardFromPicture({"BW......", "........", "........", "........", "........",
                                    "........", "........", "........"},
                                   false);
    board.fillVariantArr();
    SeededRandomBitSource random(1);
    // No candidates gives an empty result instead of a cell, which callers must test before they
    // read it.
    EXPECT_FALSE(CpuOpponent::chooseMove(board, 4, random).has_value());
}

TEST(CpuOpponentTest, EvaluationLeavesTheBoardAlone) {
    Board board;
    replayRecord(board, "TS");
    board.fillVariantArr();
    // Copied after the list is filled, so a difference can come only from the two calls below.
    const Board before = board;
    SeededRandomBitSource random(9);
    CpuOpponent::chooseMove(board, 4, random);
    CpuOpponent::scoreVariantArr(board, 1);
    EXPECT_EQ(board, before);
}

}  // namespace
}  // namespace reversi
