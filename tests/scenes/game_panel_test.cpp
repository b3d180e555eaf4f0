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

}  // namespace
