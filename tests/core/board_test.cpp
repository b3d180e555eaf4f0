/*
 * Drives a Board through single moves and whole random games, and checks the order of its disc
 * lists, the side to move and the calls it sends to a presenter. A cell is x * 8 + y with x as the
 * row, and positions come from the default start or from drawn pictures. After a move,
 * fillVariantArr has to run again before the candidate list describes the new side to move.
 * RecordingPresenter turns presentation calls into strings so their sequence can be compared, and
 * bruteForceFlips recounts flips without using the board's own search.
 */
#include "core/Board.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/MoveByte.h"
#include "core/SeededRandomBitSource.h"
#include "tests/core/BoardPicture.h"

namespace reversi {
namespace {

using test::boardFromPicture;
using test::cellsOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes down every presentation call, and answers each flip with a duration that depends on
// its index so the longest one can be told apart.
class RecordingPresenter : public BoardPresenter {
  public:
    void applyColourLook(int cell, bool black) override {
        calls.push_back("look " + std::to_string(cell) + (black ? " B" : " W"));
    }
    void showStartPosition(const CellList<64>& discs) override {
        calls.push_back("start " + std::to_string(discs.size()));
    }
    void presentPlacedDisc(int cell, DiscPlacement placement) override {
        const char* how = placement == DiscPlacement::still        ? "still"
                          : placement == DiscPlacement::afterDelay ? "delayed"
                                                                   : "live";
        calls.push_back("place " + std::to_string(cell) + " " + how);
    }
    float presentFlip(int cell, int k, bool moverBlack) override {
        calls.push_back("flip " + std::to_string(cell) + " k" + std::to_string(k) +
                        (moverBlack ? " B" : " W"));
        // The index outweighs the cell: the cell part stays below 0.64, so a higher k always gives
        // the longer time, and the cell tells apart flips that share a k. Cell 20 with k 1 takes
        // 0.5 + 1 + 0.2 = 1.70, cell 26 with k 0 takes 0.76.
        return 0.5f + static_cast<float>(k) + static_cast<float>(cell) / 100.0f;
    }
    void presentGameOver(float afterSeconds) override {
        calls.push_back("over " + std::to_string(afterSeconds));
    }

    std::vector<std::string> calls;
};

TEST(BoardTest, StartingPositionKeepsTheListOrders) {
    Board board;
    board.newStaticGame();
    board.fillVariantArr();
    EXPECT_TRUE(board.blackToMove());
    EXPECT_THAT(cellsOf(board.discs()), ElementsAre(27, 36, 28, 35));
    EXPECT_THAT(cellsOf(board.whiteDiscs()), ElementsAre(27, 36));
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 35));
    // Candidates follow the mover's own discs in list order: black 28 reaches 44 over 36 and 26
    // over 27, then black 35 reaches 37 over 36 and 19 over 27.
    EXPECT_THAT(cellsOf(board.variantArr()), ElementsAre(44, 26, 37, 19));
}

TEST(BoardTest, FirstMovesAppendFlipsAndListDuplicates) {
    Board board;
    board.newTurn(5, 4, false);  // black on 44 turns 36
    // The placed disc is appended first and the discs it turns come after it.
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 35, 44, 36));
    EXPECT_THAT(cellsOf(board.whiteDiscs()), ElementsAre(27));
    board.fillVariantArr();
    EXPECT_FALSE(board.blackToMove());
    // White's only disc, 27, finds 29 past 28, 45 past 36 and 43 past 35, which shows the step
    // order (0, 1), (1, 1), (1, 0).
    EXPECT_THAT(cellsOf(board.variantArr()), ElementsAre(29, 45, 43));

    board.newTurn(5, 3, false);  // white on 43 turns 35
    // Taking 35 out closes the gap without reordering the discs that stay.
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 44, 36));
    EXPECT_THAT(cellsOf(board.whiteDiscs()), ElementsAre(27, 43, 35));
    // A flip leaves this list alone: 35 keeps its place although it changed colour, and only the
    // placed disc is appended.
    EXPECT_THAT(cellsOf(board.discs()), ElementsAre(27, 36, 28, 35, 44, 43));
    board.fillVariantArr();
    // A cell is listed once for each own disc that reaches it: 28 gives 42 and 26, 44 gives 42 and
    // 26 again, and 36 gives 50, 34 and 18.
    EXPECT_THAT(cellsOf(board.variantArr()), ElementsAre(42, 26, 42, 26, 50, 34, 18));
}

// One newTurn call made from the start position, with the parts of the board it is expected to
// change.
struct SpecialMove {
    const char* name;
    int x;
    int y;
    bool changesLists;
    bool togglesSide;
    // Read only when changesLists is set, so the other rows hold -1.
    int placedCell;
};

class NewTurnSpecialValuesTest : public ::testing::TestWithParam<SpecialMove> {};

TEST_P(NewTurnSpecialValuesTest, AppliesOnlyWhatTheValueMeans) {
    const SpecialMove move = GetParam();
    Board board;
    const Board before = board;
    const float result = board.newTurn(move.x, move.y, true);
    EXPECT_EQ(result, 0.0f);
    // Black moves first, so black is still to move exactly when the side was not handed over.
    EXPECT_EQ(board.blackToMove(), !move.togglesSide);
    if (move.changesLists) {
        // Four starting discs plus the placed one; cell 0 has no neighbour to flip here.
        EXPECT_EQ(board.discs().size(), 5);
        EXPECT_TRUE(board.isBlack(move.placedCell));
    } else {
        EXPECT_EQ(board.discs(), before.discs());
        EXPECT_EQ(board.blackDiscs(), before.blackDiscs());
        EXPECT_EQ(board.whiteDiscs(), before.whiteDiscs());
    }
}

// Each coordinate needs its own range check: 3, 10 would add up to cell 34, which is free, and 8,
// 0 would give 64, one past the board. The values 0, 8 and 0, 9 are exceptions with a meaning of
// their own, and 3, 3 is on the board but already holds a disc.
INSTANTIATE_TEST_SUITE_P(Values, NewTurnSpecialValuesTest,
                         ::testing::Values(SpecialMove{"Byte08IsCell0", 0, 8, true, true, 0},
                                           SpecialMove{"Pass", 0, 9, false, true, -1},
                                           SpecialMove{"XOffTheBoard", 8, 0, false, false, -1},
                                           SpecialMove{"YOffTheBoard", 3, 10, false, false, -1},
                                           SpecialMove{"BothOffTheBoard", 15, 15, false, false, -1},
                                           SpecialMove{"TakenCell27", 3, 3, false, false, -1}),
                         [](const ::testing::TestParamInfo<SpecialMove>& param) {
                             // The name becomes part of the test name, so it must be unique and
                             // use only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(BoardTest, MoveFlippingInTwoDirectionsAppendsRunsInStepOrderNearestFirst) {
    // The black discs of a picture are listed by ascending cell, so 21, 34 and 36 stand ahead of
    // whatever the move appends.
    Board board = boardFromPicture({"........", "........", "...WWB..", "..WW....", "..B.B...",
                                    "........", "........", "........"},
                                   true);
    board.newTurn(2, 2, false);
    // (0, 1) turns 19 then 20, (1, 1) turns 27, (1, 0) turns 26.
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(21, 34, 36, 18, 19, 20, 27, 26));
    EXPECT_THAT(cellsOf(board.whiteDiscs()), IsEmpty());
}

TEST(BoardTest, MoveThatFlipsNothingStillPlacesAndHandsOver) {
    Board board;
    RecordingPresenter presenter;
    // newTurn does not ask whether a move is legal: a free cell that captures nothing is still
    // filled and the turn passes on. Callers choose from the candidate list if they want legal
    // moves only.
    const float result = board.newTurn(0, 0, true, presenter);
    EXPECT_EQ(result, 0.0f);
    EXPECT_FALSE(board.blackToMove());
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 35, 0));
    EXPECT_THAT(cellsOf(board.discs()), ElementsAre(27, 36, 28, 35, 0));
    EXPECT_THAT(presenter.calls, ElementsAre("look 0 B", "place 0 delayed"));
}

TEST(BoardTest, AnimatedMovePresentsFlipsByIndexAndReturnsTheLongest) {
    // The white disc on 63 is out of reach and survives the move, so the game goes on and no
    // "over" call joins the list.
    Board board = boardFromPicture({"........", "........", "...WWB..", "..W.....", "..B.....",
                                    "........", "........", ".......W"},
                                   true);
    RecordingPresenter presenter;
    const float result = board.newTurn(2, 2, true, presenter);
    EXPECT_THAT(presenter.calls, ElementsAre("look 18 B", "place 18 delayed", "flip 19 k0 B",
                                             "flip 20 k1 B", "flip 26 k0 B"));
    // The three flips take 0.69, 1.70 and 0.76, so the result is their maximum and not the time of
    // the last call. The index starts again at 0 in each direction, as cell 26 shows.
    EXPECT_FLOAT_EQ(result, 1.70f);  // k = 1 on cell 20 ends last
}

TEST(BoardTest, StillMoveGivesFlippedDiscsTheirLookAndTakesNoTime) {
    Board board;
    RecordingPresenter presenter;
    EXPECT_EQ(board.newTurn(5, 4, false, presenter), 0.0f);
    // Without animation the turned disc gets the same direct colour call as the placed one, and
    // presentFlip is not used.
    EXPECT_THAT(presenter.calls, ElementsAre("look 44 B", "place 44 still", "look 36 B"));
}

TEST(BoardTest, GameEndIsPresentedOnlyForAnimatedMoves) {
    // Black takes the last white disc.
    const Board position = boardFromPicture({"BW......", "........", "........", "........",
                                             "........", "........", "........", "........"},
                                            true);
    // The same position is played twice, so each run gets its own copy.
    Board still = position;
    RecordingPresenter stillPresenter;
    still.newTurn(0, 2, false, stillPresenter);
    EXPECT_TRUE(still.isGameOver());
    EXPECT_THAT(stillPresenter.calls, ElementsAre("look 2 B", "place 2 still", "look 1 B"));

    Board animated = position;
    RecordingPresenter animatedPresenter;
    const float end = animated.newTurn(0, 2, true, animatedPresenter);
    ASSERT_FALSE(animatedPresenter.calls.empty());
    // The delay handed to presentGameOver is the value newTurn returns. Both sides go through
    // std::to_string, so they are compared as text with six decimals.
    EXPECT_EQ(animatedPresenter.calls.back(), "over " + std::to_string(end));
}

TEST(BoardTest, LivePlacementFlipsLikeNewTurn) {
    Board viaNewTurn;
    Board viaLiveMove;
    RecordingPresenter presenter;
    viaNewTurn.newTurn(5, 4, true);
    // placeDisc takes a cell number instead of x and y; 5 * 8 + 4 = 44 makes it the same move as
    // above.
    viaLiveMove.placeDisc(44, DiscPlacement::live, presenter);
    EXPECT_EQ(viaNewTurn, viaLiveMove);
    EXPECT_EQ(presenter.calls[1], "place 44 live");
    // The live move ends no game by itself: the caller decides what follows.
    EXPECT_THAT(presenter.calls,
                ::testing::Not(::testing::Contains(::testing::StartsWith("over"))));
}

TEST(BoardTest, SideWithoutMovesGetsAnEmptyList) {
    // White would have to enclose the black disc on 0, but the square beyond it is off the board.
    Board board = boardFromPicture({"BW......", "........", "........", "........", "........",
                                    "........", "........", "........"},
                                   false);
    const Board before = board;
    board.fillVariantArr();
    EXPECT_THAT(cellsOf(board.variantArr()), IsEmpty());
    EXPECT_EQ(board.discs(), before.discs());
    // An empty list does not hand the turn over; passing is left to the caller.
    EXPECT_FALSE(board.blackToMove());
}

TEST(BoardTest, EndTest) {
    EXPECT_FALSE(Board().isGameOver());
    // A colour with no discs left ends the game even though most squares are empty.
    EXPECT_TRUE(boardFromPicture({"BB......", "........", "........", "........", "........",
                                  "........", "........", "........"},
                                 true)
                    .isGameOver());
    EXPECT_TRUE(boardFromPicture({"WWWWWWWW", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                  "BBBBBBBB", "BBBBBBBB", "BBBBBBBW"},
                                 true)
                    .isGameOver());
    // With both colours present, one empty square keeps the game open, although black to move
    // would flip nothing on 63, where each neighbour is black.
    EXPECT_FALSE(boardFromPicture({"WWWWWWWW", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                   "BBBBBBBB", "BBBBBBBB", "BBBBBBB."},
                                  true)
                     .isGameOver());
}

// The flips of a move computed the slow way, as an independent check of the board.
int bruteForceFlips(const Board& board, int cell) {
    if (board.isOccupied(cell)) {
        return 0;
    }
    const bool black = board.blackToMove();
    auto own = [&](int c) { return black ? board.isBlack(c) : board.isWhite(c); };
    auto opponent = [&](int c) { return black ? board.isWhite(c) : board.isBlack(c); };
    int flips = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            int x = cell / 8 + dx;
            int y = cell % 8 + dy;
            int run = 0;
            // The range tests must come before the index is formed: x = 1, y = -1 would otherwise
            // read cell 7 at the far end of the row above.
            while (x >= 0 && x < 8 && y >= 0 && y < 8 && opponent(x * 8 + y)) {
                ++run;
                x += dx;
                y += dy;
            }
            // A run counts only when an own disc closes it; one that meets an empty square or the
            // edge adds nothing.
            if (x >= 0 && x < 8 && y >= 0 && y < 8 && own(x * 8 + y)) {
                flips += run;
            }
        }
    }
    return flips;
}

TEST(BoardTest, RandomGamesKeepTheListsConsistentWithTheRules) {
    SeededRandomBitSource random(20240611);
    for (int game = 0; game < 200; ++game) {
        Board board;
        // The ply limit also ends a game in which neither side can move and both would go on
        // passing.
        for (int ply = 0; ply < 70 && !board.isGameOver(); ++ply) {
            board.fillVariantArr();
            std::set<int> legal;
            for (int cell = 0; cell < 64; ++cell) {
                if (bruteForceFlips(board, cell) > 0) {
                    legal.insert(cell);
                }
            }
            const std::vector<int> listed = cellsOf(board.variantArr());
            // The list may repeat a cell, so both sides are compared as sets.
            ASSERT_EQ(std::set<int>(listed.begin(), listed.end()), legal);
            if (listed.empty()) {
                // Coordinates 0, 9 are a pass: the side changes and the discs stay.
                board.newTurn(0, 9, false);
                continue;
            }
            const int cell = listed[random.nextWord() % listed.size()];
            // Must be counted before the move, because an occupied cell counts as zero flips.
            const int expectedFlips = bruteForceFlips(board, cell);
            ASSERT_EQ(board.countFlips(cell), expectedFlips);
            const int moverBefore = board.blackToMove() ? board.blackCount() : board.whiteCount();
            // The mover's colour and count are saved first, since newTurn hands the side over.
            const bool moverBlack = board.blackToMove();
            board.newTurn(cell / 8, cell % 8, false);
            const int moverAfter = moverBlack ? board.blackCount() : board.whiteCount();
            // The mover gains the placed disc and the flips; the first move of a game goes from 2
            // to 2 + 1 + 1 = 4.
            ASSERT_EQ(moverAfter, moverBefore + 1 + expectedFlips);
            ASSERT_EQ(board.blackCount() + board.whiteCount(), board.discs().size());
            for (int c : board.discs()) {
                // Each listed disc has exactly one colour, never both and never none.
                ASSERT_NE(board.isBlack(c), board.isWhite(c)) << "cell " << c;
            }
        }
    }
}

}  // namespace
}  // namespace reversi
