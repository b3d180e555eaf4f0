// The keyboard in a game: the cursor keeps to the cells the player may play, Return plays there
// as a tap would, Escape is the Menu or a window's safe answer, U undoes, and a window's
// buttons are chosen with Left and Right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "scenes/game/BoardCursor.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

class KeyboardFixture : public GameSceneFixture {
  protected:
    void press(const std::string& key) {
        engine::Director::getInstance()->handleKeyPressed(key);
        step();
    }
    bool legalForMover(int cell) const {
        return game().board().hasVariant(cell) && game().board().countFlips(cell) > 0;
    }
    bool gameLeft() const {
        return engine::Director::getInstance()->getRunningScene() != ReversiGame::getSharedScene();
    }
};

TEST(BoardCursorSteps, KeepToTheRowOrColumnAndStayWhenNothingLiesThatWay) {
    // Cells x * 8 + y: 19 (2, 3), 26 (3, 2), 37 (4, 5), 44 (5, 4).
    const std::vector<int> cells{19, 26, 37, 44};
    // All four lie as near to the middle: the first of them.
    EXPECT_EQ(BoardCursor::nearest(-1, cells), 19);
    EXPECT_EQ(BoardCursor::nearest(0, cells), 19);
    // Right from 26: 44 lies two ahead and two across, 37 one ahead but three across.
    EXPECT_EQ(BoardCursor::step(26, 1, 0, cells), 44);
    EXPECT_EQ(BoardCursor::step(37, 1, 0, cells), 44);
    EXPECT_EQ(BoardCursor::step(44, 1, 0, cells), 44);
    EXPECT_EQ(BoardCursor::step(44, 0, 1, cells), 37);
    EXPECT_EQ(BoardCursor::step(19, -1, 0, cells), 19);
    EXPECT_EQ(BoardCursor::step(19, 0, -1, cells), 26);
    EXPECT_EQ(BoardCursor::nearest(0, {}), -1);
}

TEST_F(KeyboardFixture, ArrowsWalkTheLegalCellsAndReturnPlaysWhereTheCursorStands) {
    openGame(reversi_two_players, "");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    EXPECT_EQ(game().cursor(), -1);  // no cursor until the keyboard is used

    press("Right");
    ASSERT_GE(game().cursor(), 0);
    EXPECT_TRUE(legalForMover(game().cursor()));
    for (const char* key : {"Right", "Down", "Left", "Up", "Up", "Left"}) {
        press(key);
        EXPECT_TRUE(legalForMover(game().cursor())) << key;
    }
    const int cell = game().cursor();
    press("Return");
    EXPECT_EQ(game().lastMove(), cell);
    EXPECT_EQ(game().cursor(), -1);  // the board takes no move while this one plays
    EXPECT_EQ(storedRecord(reversi_two_players).size(), 1u);

    // The next player's turn brings the cursor back on one of that side's cells; Space plays.
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    ASSERT_GE(game().cursor(), 0);
    EXPECT_TRUE(legalForMover(game().cursor()));
    const int second = game().cursor();
    press("Space");
    EXPECT_EQ(game().lastMove(), second);
}

TEST_F(KeyboardFixture, ReturnDoesNothingWhileTheComputerIsToMove) {
    openGame(reversi_cpu, records::twoDirectionFlip);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    press("Left");
    press("Return");
    const std::string afterMove = storedRecord(reversi_cpu);
    ASSERT_EQ(afterMove.size(), 5u);
    for (int frame = 0; frame < 30; ++frame) {
        press("Return");
        press("Right");
    }
    // The computer's one reply at most, and no second move of the player's.
    EXPECT_LE(storedRecord(reversi_cpu).size(), 6u);
}

TEST_F(KeyboardFixture, UUndoesTheLastMovePairAndEscapeLeavesForTheMenu) {
    openGame(reversi_cpu, records::twoDirectionFlip);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    advance(0.6);  // Undo takes taps once its caption has faded in
    press("U");
    step();
    EXPECT_EQ(storedRecord(reversi_cpu), std::string(records::twoDirectionFlip, 2));

    press("Escape");
    ASSERT_TRUE(advanceUntil([this] { return gameLeft(); }, 2.0));
}

TEST_F(KeyboardFixture, EscapeDoesNothingInALessonWhoseMenuIsOff) {
    openGame(reversi_lesson, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().choiceOpen(); }));
    advance(0.5);
    press("Return");  // two buttons, none chosen: the safe answer, Black
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    EXPECT_TRUE(game().yourTurn());
    if (game().menuButton()->isDisabled()) {
        press("Escape");
        advance(1.0);
        EXPECT_FALSE(gameLeft());
    }
}

struct WindowKeys {
    const char* name;
    std::vector<const char*> keys;
    // The player moves first (took black); or the game was left for the menu.
    bool playerFirst;
};

void PrintTo(const WindowKeys& c, std::ostream* out) {
    *out << c.name;
}

class ColourChoiceKeys : public KeyboardFixture, public testing::WithParamInterface<WindowKeys> {};

TEST_P(ColourChoiceKeys, ChooseAButtonAndPressIt) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().choiceOpen(); }));
    advance(0.5);
    for (const char* key : GetParam().keys) {
        press(key);
    }
    ASSERT_TRUE(advanceUntil([this] { return windowGone(); }, 2.0));
    EXPECT_EQ(game().yourTurn(), GetParam().playerFirst);
    // White: the computer opens, after the pass byte that says so.
    EXPECT_EQ(storedRecord(reversi_cpu).empty(), GetParam().playerFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ColourChoiceKeys,
    testing::Values(WindowKeys{"RightReturnIsBlack", {"Right", "Return"}, true},
                    WindowKeys{"LeftReturnIsTheOtherColour", {"Left", "Return"}, false},
                    WindowKeys{"LeftRightSpaceIsBlack", {"Left", "Right", "Space"}, true},
                    WindowKeys{"EscapeIsBlack", {"Escape"}, true},
                    WindowKeys{"ReturnWithNoneChosenIsBlack", {"Return"}, true}),
    [](const testing::TestParamInfo<WindowKeys>& param) { return std::string(param.param.name); });

TEST_F(KeyboardFixture, TheChosenButtonIsFramedAndTheFrameFollowsLeftAndRight) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().choiceOpen(); }));
    advance(0.5);
    EXPECT_EQ(game().focusedWindowButton(), 0);
    press("Left");
    EXPECT_EQ(game().focusedWindowButton(), 1);
    press("Right");
    EXPECT_EQ(game().focusedWindowButton(), 2);
    press("Right");
    EXPECT_EQ(game().focusedWindowButton(), 2);
}

TEST_F(KeyboardFixture, ReturnTakesTheNoMoveNoticeAndEscapeTakesTheResultToTheMenu) {
    openGame(reversi_cpu, records::playerMustPass);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }));
    advance(0.5);
    const int discs = game().board().discs().size();
    press("Return");  // its one button: OK
    ASSERT_TRUE(advanceUntil([this] { return windowGone(); }, 2.0));
    // The computer plays on.
    EXPECT_TRUE(advanceUntil([&] { return game().board().discs().size() > discs; }, 5.0));

    openGame(reversi_cpu, records::wipeoutWin);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    tapCell(records::wipeoutWinCell);
    ASSERT_TRUE(advanceUntil([this] { return game().resultShown() && windowShown(); }));
    advance(0.5);
    press("Escape");
    ASSERT_TRUE(advanceUntil([this] { return gameLeft(); }, 2.0));
}

}  // namespace
