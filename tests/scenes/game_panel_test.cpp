// The panel's menu and undo buttons through real taps: where their captions take a touch in
// either language and theme, their pressed look, and that an open window keeps them quiet.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Director.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

using PanelTest = GameSceneFixture;

TEST_F(PanelTest, UndoPressedWhileThePanelFadesInWorksOnceThePanelIsIn) {
    openGame(reversi_cpu, "TS", Theme::modern);
    advance(0.2);
    ASSERT_LT(game().undoCaption()->getOpacity(), 255);
    tapUndoButton();
    // Not yet: the caption is still coming in.
    EXPECT_EQ(storedRecord(reversi_cpu), "TS");

    advance(1.0);
    EXPECT_EQ(game().undoCaption()->getOpacity(), 255);
    EXPECT_EQ(game().undoCaption()->getColor(), engine::Color3B(0, 0, 0));
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    tapUndoButton();
    EXPECT_EQ(storedRecord(reversi_cpu), "");
}

TEST_F(PanelTest, LessonAfterATwoPlayerGameNamesThePlayerAsAgainstTheComputer) {
    openGame(reversi_two_players, "");
    EXPECT_EQ(game().myNameLabel()->getString(), "Player 1");
    leaveToMenu();
    openGame(reversi_lesson, "");
    EXPECT_EQ(game().myNameLabel()->getString(), "You");
}

TEST_F(PanelTest, OpenResultWindowLeavesThePanelsButtonsQuietAndItsOwnMenuLeavesWithOneTap) {
    openGame(reversi_cpu, records::wipeoutWin);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    tapCell(records::wipeoutWinCell);
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().resultShown(); }, 3.0));
    takeSounds();
    takeLog();
    tapMenuButton();
    tapUndoButton();
    advance(0.6);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(logHas(takeLog(), "ReversiGame: menuPressed"));
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_EQ(game().menuCaption()->getColor(), engine::Color3B(0, 0, 0));

    tapWindowButton(1);
    advance(0.6);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
    int taps = 0;
    for (const auto& sound : takeSounds()) {
        taps += sound.file == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(taps, 1);
}

}  // namespace
