// Which taps the board takes: only a legal move of the side to move, and only once that side's
// own moves are listed. Taps land at every moment of the turn flow here (flips, the indicator
// settling, windows opening and closing, passes) and every disc that appears is checked against
// the rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Localization.h"
#include "core/Board.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

// The legal cells of the given side in the position, worked out afresh.
reversi::Board::VariantList legalMovesOf(const reversi::Board& position, bool black) {
    reversi::Board board = position;
    board.setBlackToMove(black);
    board.fillVariantArr();
    return board.variantArr();
}

int lastPlaced(const reversi::Board& board) {
    return board.discs()[board.discs().size() - 1];
}

class TurnInputFixture : public GameSceneFixture {
  protected:
    // The side to move has its own legal moves listed and may play them.
    bool ownMovesListed() const {
        const reversi::Board& board = game().board();
        return !board.variantArr().empty() &&
               board.variantArr() == legalMovesOf(board, board.blackToMove());
    }

    // One frame, then the rules' verdict on what it changed: a disc that appeared must have
    // been a legal move of its colour in the position before.
    void stepChecked() {
        const reversi::Board before = game().board();
        step();
        const reversi::Board& after = game().board();
        const int added = after.discs().size() - before.discs().size();
        if (added == 0) {
            return;
        }
        ASSERT_EQ(added, 1) << "more than one disc in one frame";
        const int cell = lastPlaced(after);
        const auto legal = legalMovesOf(before, after.isBlack(cell));
        EXPECT_TRUE(legal.contains(cell)) << "disc on cell " << cell << " breaks the rules";
    }

    // A window is opening or open, with buttons that act.
    bool windowArmed() const {
        const TouchableSprite* window = game().messageWindow();
        return window != nullptr && window->engine::Sprite::isVisible() &&
               (window->getOpacity() > 0 || window->getNumberOfRunningActions() > 0) &&
               !game().windowButton(1)->isDisabled();
    }

    void tapChecked(int cell) {
        touchDown(cellPoint(cell));
        stepChecked();
        touchUp(cellPoint(cell));
        stepChecked();
    }

    // Cells a tap must not be able to play now: the listed cells that are not legal for the
    // side to move, the disc placed last, and every other empty cell outside the legal list.
    std::vector<int> illegalCells() const {
        const reversi::Board& board = game().board();
        const auto legal = legalMovesOf(board, board.blackToMove());
        std::vector<int> cells;
        for (int cell : board.variantArr()) {
            if (!legal.contains(cell)) {
                cells.push_back(cell);
            }
        }
        cells.push_back(lastPlaced(board));
        for (int cell = 0; cell < 64; ++cell) {
            if (!board.isOccupied(cell) && !legal.contains(cell)) {
                cells.push_back(cell);
            }
        }
        return cells;
    }
};

using TurnInputTest = TurnInputFixture;

TEST_F(TurnInputTest, NoMoveIsMadeWhenThePlayersTurnStartsDuringTheFadeOut) {
    openGame(reversi_cpu, "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    const int discs = game().board().discs().size();
    tapCell(firstLegalCell());
    // The computer's reply has landed and the indicator has settled: the player's turn starts
    // half a second later, while the game is already fading out.
    ASSERT_TRUE(advanceUntil(
        [&] {
            return game().board().discs().size() == discs + 2 && !game().moveInProgress() &&
                   game().scoreIndicator()->getActionByTag(ReversiGame::indicatorSettleTag) ==
                       nullptr;
        },
        5.0));
    const std::string record = storedRecord(reversi_cpu);
    advance(0.35);
    tapMenuButton();
    ASSERT_TRUE(advanceUntil([this] { return game().inputEnabled(); }, 0.3));
    tapCell(firstLegalCell());
    advance(0.6);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
    EXPECT_EQ(storedRecord(reversi_cpu), record);
}

struct StaleTapCase {
    const char* name;
    // The cell the computer has just taken, or a cell of its own move list.
    bool computersCell;
};

void PrintTo(const StaleTapCase& c, std::ostream* out) {
    *out << c.name;
}

class PassThenStaleTapTest : public TurnInputFixture,
                             public ::testing::WithParamInterface<StaleTapCase> {};

TEST_P(PassThenStaleTapTest, AfterThePlayersPassTapsWaitForThePlayersOwnMoves) {
    openGame(reversi_cpu, records::earlyPlayerPass);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    tapWindowButton(1);  // OK: the computer moves
    const int discsBefore = game().board().discs().size();
    const reversi::Board::VariantList computersMoves = game().board().variantArr();
    ASSERT_TRUE(advanceUntil([&] { return game().board().discs().size() > discsBefore; }, 3.0));
    const std::string record = storedRecord(reversi_cpu);
    const reversi::Board& board = game().board();
    int target = lastPlaced(board);
    if (!GetParam().computersCell) {
        target = -1;
        const auto playersMoves = legalMovesOf(board, board.blackToMove());
        for (int cell : computersMoves) {
            if (!board.isOccupied(cell) && !playersMoves.contains(cell)) {
                target = cell;
            }
        }
        ASSERT_GE(target, 0) << "the computer's list has no cell the player may not take";
    }

    // From the reply landing until the player's own moves are listed, no tap is taken.
    for (int frame = 0; frame < 180 && !ownMovesListed(); frame += 2) {
        ASSERT_FALSE(game().inputEnabled()) << frame << " frames on";
        tapChecked(target);
        ASSERT_EQ(storedRecord(reversi_cpu), record) << "a tap was taken " << frame << " frames on";
    }
    ASSERT_TRUE(ownMovesListed()) << "the player's turn never came";
    EXPECT_TRUE(game().yourTurn());
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    for (int cell : game().board().variantArr()) {
        EXPECT_TRUE(game().moveMarker(cell)->isVisible()) << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Taps, PassThenStaleTapTest,
                         ::testing::Values(StaleTapCase{"OnTheComputersCell", true},
                                           StaleTapCase{"OnACellOfTheComputersList", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TurnInputTest, NoMoveIsMadeWhileTheGameFadesOutForTheMenu) {
    openGame(reversi_cpu, "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    const int cell = firstLegalCell();
    tapMenuButton();
    ASSERT_TRUE(logHas(takeLog(), "ReversiGame: menuPressed"));
    tapCell(cell);
    advance(0.6);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
    EXPECT_EQ(storedRecord(reversi_cpu), "TS");
}

struct GuardCase {
    const char* name;
    reversi_game mode;
    const char* record;
};

void PrintTo(const GuardCase& c, std::ostream* out) {
    *out << c.name;
}

class IllegalTapGuardTest : public TurnInputFixture,
                            public ::testing::WithParamInterface<GuardCase> {};

// Plays to the end, tapping illegal cells at every moment nobody may move and a legal move
// whenever the side to move may play; windows are answered as they come.
TEST_P(IllegalTapGuardTest, NoMomentOfTheTurnFlowTakesAnIllegalTap) {
    const GuardCase& c = GetParam();
    openGame(c.mode, c.record);
    const std::string choose = Localization::getString("CHOOSE_TITLE");
    const std::string lessonEnd = Localization::getString("CONGRATULATION");
    int attack = 0;
    bool ended = false;
    for (int taps = 0; taps < 12000 && !ended; ++taps) {
        if (windowArmed()) {
            // An opening or open window answers taps with its own buttons; they are tapped once
            // it is fully open. A closing one is tapped through.
            if (!advanceUntil([this] { return windowShown() || !windowArmed(); }, 1.0)) {
                break;
            }
            if (!windowShown()) {
                continue;
            }
            if (game().resultShown() || windowTitle() == lessonEnd) {
                ended = true;
            } else {
                tapWindowButton(windowTitle() == choose ? 2 : 1);
            }
            continue;
        }
        const reversi::Board& board = game().board();
        const auto legal = legalMovesOf(board, board.blackToMove());
        if (boardAcceptsMove() && ownMovesListed() && !legal.empty()) {
            tapChecked(legal[attack % legal.size()]);
        } else {
            const std::vector<int> cells = illegalCells();
            tapChecked(cells[static_cast<std::size_t>(attack) % cells.size()]);
        }
        ++attack;
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(ended) << "the game stopped before its end: your turn " << game().yourTurn()
                       << ", input " << game().inputEnabled() << ", move under way "
                       << game().moveInProgress() << ", over " << game().gameOver();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IllegalTapGuardTest,
    ::testing::Values(
        GuardCase{"OnePlayerWholeGame", reversi_cpu, "TS"},
        GuardCase{"OnePlayerAfterAPass", reversi_cpu, records::playerMustPass},
        GuardCase{"OnePlayerAfterTheComputersPass", reversi_cpu, records::computerMustPass},
        GuardCase{"ProfyAfterAPass", reversi_profy, records::playerMustPass},
        GuardCase{"TwoPlayersAfterAPass", reversi_two_players, records::playerMustPass},
        GuardCase{"LessonAfterAPass", reversi_lesson, records::earlyPlayerPass},
        GuardCase{"WholeLesson", reversi_lesson, ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
