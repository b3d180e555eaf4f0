// The panel's menu and undo buttons through real taps: where their captions take a touch in
// either language and theme, their pressed look, and that an open window keeps them quiet.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Localization.h"
#include "engine/runtime/Director.h"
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

// The colour choice offers no way to the menu of its own: the panel's Menu still leaves,
// closing the window on the way, while Undo stays quiet under it.
TEST_F(PanelTest, PanelsMenuLeavesFromTheColourChoiceAndUndoStaysQuiet) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 2.0));
    takeLog();
    tapUndoButton();
    advance(0.1);
    EXPECT_TRUE(windowShown());
    tapMenuButton();
    advance(0.6);
    EXPECT_TRUE(logHas(takeLog(), "ReversiGame: menuPressed"));
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
}

TEST_F(PanelTest, OpeningWindowTakesNoButtonTapBeforeItCanBeSeen) {
    openGame(reversi_cpu, records::wipeoutWin, Theme::modern);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 1.0));
    tapCell(records::wipeoutWinCell);
    // The result window starts to pop up where the player may still be tapping the board.
    ASSERT_TRUE(advanceUntil([this] { return game().resultShown(); }, 3.0));
    ASSERT_LT(game().messageWindow()->getOpacity(), TouchableSprite::touchableOpacity);
    tapWindowButton(2);  // "New game", not yet to be seen
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    EXPECT_TRUE(game().resultShown());
    EXPECT_EQ(windowTitle(), "You win!");
    EXPECT_GT(game().board().discs().size(), 4);
    // Once it is there, its buttons answer: a new game starts.
    tapWindowButton(2);
    advance(0.1);
    EXPECT_EQ(game().board().discs().size(), 4);
}

struct CaptionCase {
    const char* name;
    GameSceneFixture::Theme theme;
    LanguageChoice::Language language;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptionTouchTest : public GameSceneFixture,
                         public ::testing::WithParamInterface<CaptionCase> {
  protected:
    // Opens a game in which undo acts, and waits until the panel is in.
    void openUndoableGame() {
        openGame(reversi_cpu, "TS", GetParam().theme);
        ASSERT_TRUE(advanceUntil(
            [this] { return boardAcceptsMove() && game().undoCaption()->getOpacity() == 255; },
            2.0));
    }

    // Points across the whole word: both ends, the middle, the top and the bottom.
    static std::vector<engine::Vec2> pointsOn(const engine::Label& caption) {
        const engine::Rect box = caption.getBoundingBox();
        const engine::Vec2 origin = caption.getParent()->convertToWorldSpace({0.0f, 0.0f});
        const float left = origin.x + box.getMinX() + 2.0f;
        const float right = origin.x + box.getMaxX() - 2.0f;
        const float bottom = origin.y + box.getMinY() + 2.0f;
        const float top = origin.y + box.getMaxY() - 2.0f;
        const float midX = (left + right) / 2;
        const float midY = (bottom + top) / 2;
        return {{left, midY}, {right, midY}, {midX, midY}, {midX, top}, {midX, bottom}};
    }
};

TEST_P(CaptionTouchTest, EveryPointOfEachCaptionsWordTakesTheTap) {
    useLanguage(GetParam().language);
    openUndoableGame();
    ASSERT_EQ(game().undoCaption()->getString(), Localization::getString("UNDO"));
    const auto undoPoints = pointsOn(*game().undoCaption());
    const auto menuPoints = pointsOn(*game().menuCaption());
    for (const engine::Vec2& point : undoPoints) {
        openUndoableGame();
        tap(point);
        EXPECT_EQ(storedRecord(reversi_cpu), "")
            << "undo missed at (" << point.x << ", " << point.y << ") on \""
            << game().undoCaption()->getString() << "\"";
    }
    for (const engine::Vec2& point : menuPoints) {
        openUndoableGame();
        takeLog();
        tap(point);
        EXPECT_TRUE(logHas(takeLog(), "ReversiGame: menuPressed"))
            << "menu missed at (" << point.x << ", " << point.y << ") on \""
            << game().menuCaption()->getString() << "\"";
        advance(0.6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ThemesAndLanguages, CaptionTouchTest,
    ::testing::Values(CaptionCase{"ModernEnglish", GameSceneFixture::Theme::modern,
                                  LanguageChoice::Language::english},
                      CaptionCase{"ModernRussian", GameSceneFixture::Theme::modern,
                                  LanguageChoice::Language::russian},
                      CaptionCase{"ClassicEnglish", GameSceneFixture::Theme::classic,
                                  LanguageChoice::Language::english},
                      CaptionCase{"ClassicRussian", GameSceneFixture::Theme::classic,
                                  LanguageChoice::Language::russian}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
