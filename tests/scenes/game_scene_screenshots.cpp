// Writes the README's pictures of the game scene: a game in progress, the result window, a
// lesson's computer turn with its hint and finger, and the lesson's end window, in both themes. Not
// a test: run it by hand with REVERSI_SCREENSHOT_DIR set to the folder to write into
// (docs/screenshots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

class GameSceneScreenshots : public GameSceneFixture {
  protected:
    void SetUp() override {
        useFrameSize(360, 639);
        GameSceneFixture::SetUp();
    }

    std::string target(const std::string& name) const {
        const char* folder = std::getenv("REVERSI_SCREENSHOT_DIR");
        return std::string(folder != nullptr ? folder : ".") + "/" + name;
    }

    void gameInProgress(Theme theme, const std::string& name) {
        // A one-player game a dozen moves in, the player's legal moves pulsing.
        openGame(reversi_cpu, "", theme);
        ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        tapWindowButton(2);
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
        for (int turn = 0; turn < 6 && !game().gameOver(); ++turn) {
            ASSERT_TRUE(playPlayerTurn());
        }
        advance(0.2);
        saveScreenshot(target(name));
    }

    void resultWindow(Theme theme, const std::string& name) {
        openGame(reversi_cpu, records::wipeoutWin, theme);
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
        tapCell(records::wipeoutWinCell);
        ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 3.0));
        advance(0.5);
        saveScreenshot(target(name));
    }

    void lesson(Theme theme, const std::string& turnName, const std::string& endName) {
        // The computer's first answer: its hint under the board, its options popped up and the
        // finger on the square it is about to play.
        openGame(reversi_lesson, "", theme);
        ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        tapWindowButton(2);
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
        takeLog();
        tapCell(firstLegalCell());
        ASSERT_TRUE(
            advanceUntil([this] { return logHas(takeLog(), "========================="); }, 3.0));
        advance(0.5);
        saveScreenshot(target(turnName));

        while (!windowShown()) {
            ASSERT_FALSE(game().gameOver());
            ASSERT_TRUE(advanceUntil([this] { return windowShown() || boardAcceptsMove(); }, 20.0));
            if (boardAcceptsMove()) {
                tapCell(firstLegalCell());
            }
        }
        advance(0.5);
        saveScreenshot(target(endName));
        leaveWithoutMenuButton();
    }
};

TEST_F(GameSceneScreenshots, Modern) {
    gameInProgress(Theme::modern, "game-modern.png");
    resultWindow(Theme::modern, "result-modern.png");
    lesson(Theme::modern, "lesson-modern.png", "lesson-end-modern.png");
}

TEST_F(GameSceneScreenshots, Classic) {
    gameInProgress(Theme::classic, "game-classic.png");
    resultWindow(Theme::classic, "result-classic.png");
    lesson(Theme::classic, "lesson-classic.png", "lesson-end-classic.png");
}

}  // namespace
