// What tells the player what is happening, in every mode and both themes: the side to move lit
// in the panel, the status line, the mark on the last placed disc and the notices of passes;
// the settings that change them (hints, mark, pace); and the modern hints' contrast.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/PlatformCalls.h"
#include "engine/runtime/Director.h"
#include "scenes/game/BoardGeometry.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

using Theme = GameSceneFixture::Theme;

class CuesFixture : public GameSceneFixture {
  protected:
    // Opens a game and, where the mode asks for a colour, takes black: the player moves first.
    void openAsBlack(reversi_game mode, Theme theme, const std::string& record = "") {
        openGame(mode, record, theme);
        if ((mode != reversi_two_players && record.empty()) || mode == reversi_lesson) {
            ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().choiceOpen(); }));
            advance(0.5);
            tapWindowButton(2);
        }
    }
    void openAsWhite(reversi_game mode, const std::string& record) {
        openGame(mode, record);
        ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().choiceOpen(); }));
        advance(0.5);
        tapWindowButton(1);
    }

    // Lit and dimmed are told by the counts, once their fades have played.
    bool myCountLit() const { return game().myScore()->getOpacity() == ReversiGame::litOpacity; }
    bool theirCountLit() const {
        return game().enemyScore()->getOpacity() == ReversiGame::litOpacity;
    }
    bool myCountDim() const { return game().myScore()->getOpacity() == ReversiGame::dimOpacity; }
    bool theirCountDim() const {
        return game().enemyScore()->getOpacity() == ReversiGame::dimOpacity;
    }
    bool markOn(int cell) const {
        const engine::DrawNode* mark = game().lastMoveMark();
        return mark != nullptr && mark->isVisible() &&
               mark->getPosition() == game().cellDisc(cell)->getPosition();
    }
};

struct ModeCase {
    const char* name;
    reversi_game mode;
    Theme theme;
    // The status line while the player (black) is to move, and just after black's move.
    const char* blackToMove;
    const char* afterBlackMoved;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeCues : public CuesFixture, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeCues, TheSideToMoveIsLitNamedAndItsLastDiscMarked) {
    const ModeCase& c = GetParam();
    openAsBlack(c.mode, c.theme);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    advance(0.6);  // the panel's fade-in
    EXPECT_EQ(game().statusText(), c.blackToMove);
    // A lesson's hint stands in for the line while it shows.
    EXPECT_EQ(game().statusLine()->isVisible(), c.mode != reversi_lesson);
    EXPECT_TRUE(myCountLit());
    EXPECT_TRUE(theirCountDim());
    EXPECT_EQ(game().lastMove(), -1);
    EXPECT_FALSE(game().lastMoveMark()->isVisible());

    const int cell = firstLegalCell();
    tapCell(cell);
    EXPECT_EQ(game().lastMove(), cell);
    EXPECT_EQ(game().statusText(), c.afterBlackMoved);
    advance(0.5);
    EXPECT_TRUE(markOn(cell));
    EXPECT_TRUE(myCountDim());
    EXPECT_TRUE(theirCountLit());

    // The other side's move takes the mark, and the turn comes back.
    if (c.mode == reversi_two_players) {
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
        tapCell(firstLegalCell());
    }
    ASSERT_TRUE(advanceUntil([&] { return game().lastMove() != cell; }, 10.0));
    const int reply = game().lastMove();
    advance(0.5);
    EXPECT_TRUE(markOn(reply));
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    advance(0.3);
    EXPECT_EQ(game().statusText(), c.blackToMove);
    EXPECT_TRUE(myCountLit());
    EXPECT_TRUE(theirCountDim());
}

TEST_P(ModeCues, ARestartShowsTheMarkOnTheLastDiscOfTheSavedGame) {
    const ModeCase& c = GetParam();
    if (c.mode == reversi_lesson) {
        GTEST_SKIP() << "a lesson is never saved";
    }
    // The record's last disc went on cell 20 (x 2, y 4; byte 0x24).
    openGame(c.mode, records::twoDirectionFlip, c.theme);
    step();
    EXPECT_EQ(game().lastMove(), 20);
    EXPECT_TRUE(markOn(20));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeCues,
                         testing::Values(ModeCase{"OnePlayerModern", reversi_cpu, Theme::modern,
                                                  "Your turn", "The computer is thinking"},
                                         ModeCase{"OnePlayerClassic", reversi_cpu, Theme::classic,
                                                  "Your turn", "The computer is thinking"},
                                         ModeCase{"ProfyModern", reversi_profy, Theme::modern,
                                                  "Your turn", "The computer is thinking"},
                                         ModeCase{"ProfyClassic", reversi_profy, Theme::classic,
                                                  "Your turn", "The computer is thinking"},
                                         ModeCase{"TwoPlayersModern", reversi_two_players,
                                                  Theme::modern, "Black's turn", "Red's turn"},
                                         ModeCase{"TwoPlayersClassic", reversi_two_players,
                                                  Theme::classic, "Black's turn", "White's turn"},
                                         ModeCase{"LessonModern", reversi_lesson, Theme::modern,
                                                  "Your turn", "The computer is thinking"},
                                         ModeCase{"LessonClassic", reversi_lesson, Theme::classic,
                                                  "Your turn", "The computer is thinking"}),
                         [](const testing::TestParamInfo<ModeCase>& param) {
                             return std::string(param.param.name);
                         });

struct PassCase {
    const char* name;
    reversi_game mode;
    const char* record;
    Theme theme;
    // Lessons start from the record with a colour choice: true takes white.
    bool lessonAsWhite;
    const char* notice;
};

void PrintTo(const PassCase& c, std::ostream* out) {
    *out << c.name;
}

class PassNotices : public CuesFixture, public testing::WithParamInterface<PassCase> {};

TEST_P(PassNotices, SayWhoPassedUntilTheNextDiscIsPlaced) {
    const PassCase& c = GetParam();
    if (c.mode == reversi_lesson) {
        if (c.lessonAsWhite) {
            openAsWhite(c.mode, c.record);
        } else {
            openAsBlack(c.mode, c.theme, c.record);
        }
    } else {
        openGame(c.mode, c.record, c.theme);
    }
    ASSERT_TRUE(advanceUntil([&] { return game().statusText() == c.notice; }, 5.0))
        << game().statusText();
    const int discs = game().board().discs().size();
    // A pass of a player also opens the no-moves window; its OK plays on.
    if (advanceUntil([this] { return windowShown(); }, 1.0)) {
        EXPECT_EQ(game().statusText(), c.notice);
        advance(0.5);
        tapWindowButton(1);
    }
    // A notice never holds the game up: the next disc comes, and the notice goes with it.
    if (boardAcceptsMove() ||
        advanceUntil([&] { return boardAcceptsMove() || game().board().discs().size() > discs; })) {
        if (game().board().discs().size() == discs) {
            EXPECT_EQ(game().statusText(), c.notice);
            tapCell(firstLegalCell());
        }
    }
    EXPECT_GT(game().board().discs().size(), discs);
    EXPECT_NE(game().statusText(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, PassNotices,
    testing::Values(
        PassCase{"OnePlayerComputerPasses", reversi_cpu, records::computerMustPass, Theme::modern,
                 false, "The computer has no move: your turn again"},
        PassCase{"OnePlayerPlayerPasses", reversi_cpu, records::playerMustPass, Theme::classic,
                 false, "You have no move: the computer plays again"},
        PassCase{"ProfyComputerPasses", reversi_profy, records::computerMustPass, Theme::classic,
                 false, "The computer has no move: your turn again"},
        PassCase{"ProfyPlayerPasses", reversi_profy, records::playerMustPass, Theme::modern, false,
                 "You have no move: the computer plays again"},
        PassCase{"TwoPlayersBlackPassesModern", reversi_two_players, records::playerMustPass,
                 Theme::modern, false, "Black has no move: Red's turn again"},
        PassCase{"TwoPlayersBlackPassesClassic", reversi_two_players, records::playerMustPass,
                 Theme::classic, false, "Black has no move: White's turn again"},
        PassCase{"TwoPlayersRedPasses", reversi_two_players, records::computerMustPass,
                 Theme::modern, false, "Red has no move: Black's turn again"},
        PassCase{"TwoPlayersWhitePasses", reversi_two_players, records::computerMustPass,
                 Theme::classic, false, "White has no move: Black's turn again"},
        PassCase{"LessonPlayerPasses", reversi_lesson, records::earlyPlayerPass, Theme::modern,
                 false, "You have no move: the computer plays again"},
        PassCase{"LessonComputerPasses", reversi_lesson, records::earlyPlayerPass, Theme::modern,
                 true, "The computer has no move: your turn again"}),
    [](const testing::TestParamInfo<PassCase>& param) { return std::string(param.param.name); });

TEST_F(CuesFixture, TheStatusLineIsBlankWhileTheColourIsChosenAndOnceTheGameIsOver) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return game().choiceOpen(); }));
    EXPECT_EQ(game().statusText(), "");
    EXPECT_FALSE(game().statusLine()->isVisible());
    // Both sides stay lit while nobody is to move.
    advance(0.6);
    EXPECT_TRUE(myCountLit());
    EXPECT_TRUE(theirCountLit());

    // Left from the colour choice, the next game tells its turns all the same.
    openGame(reversi_two_players, "");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    EXPECT_EQ(game().statusText(), "Black's turn");

    openGame(reversi_cpu, records::wipeoutWin);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    tapCell(records::wipeoutWinCell);
    ASSERT_TRUE(advanceUntil([this] { return game().resultShown(); }));
    EXPECT_EQ(game().statusText(), "");
    EXPECT_TRUE(markOn(records::wipeoutWinCell));
}

TEST_F(CuesFixture, ALessonShowsTheStatusLineOnceItsHintsHaveStopped) {
    openAsBlack(reversi_lesson, Theme::modern);
    for (int turn = 0; turn < 6; ++turn) {
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 10.0)) << turn;
        advance(0.3);
        if (game().lessonText().empty()) {
            EXPECT_TRUE(game().statusLine()->isVisible()) << turn;
            EXPECT_EQ(game().statusText(), "Your turn");
            return;
        }
        EXPECT_FALSE(game().statusLine()->isVisible()) << turn;
        tapCell(firstLegalCell());
    }
    FAIL() << "the hints did not stop";
}

TEST_F(CuesFixture, TheStatusLineSpeaksThePlayersLanguage) {
    useLanguage(LanguageChoice::Language::russian);
    openGame(reversi_two_players, "");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    EXPECT_EQ(game().statusText(), "Ход чёрных");
}

TEST_F(CuesFixture, HintsOffHideTheLegalMovesButTheBoardStillTakesThem) {
    PlatformCalls::setMoveHintsShown(false);
    openGame(reversi_two_players, "");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
    advance(0.5);
    for (int cell : game().board().variantArr()) {
        EXPECT_FALSE(game().moveMarker(cell)->isVisible()) << cell;
    }
    // Switched on while the game is shown, the hints come at once.
    PlatformCalls::setMoveHintsShown(true);
    step();
    for (int cell : game().board().variantArr()) {
        EXPECT_TRUE(game().moveMarker(cell)->isVisible()) << cell;
    }
    PlatformCalls::setMoveHintsShown(false);
    const int cell = firstLegalCell();
    tapCell(cell);
    EXPECT_EQ(game().lastMove(), cell);
}

TEST_F(CuesFixture, TheLastMoveMarkSettingHidesTheMarkAndBringsItBack) {
    PlatformCalls::setLastMoveMarkShown(false);
    openGame(reversi_two_players, records::twoDirectionFlip);
    step();
    EXPECT_EQ(game().lastMove(), 20);
    EXPECT_FALSE(game().lastMoveMark()->isVisible());
    PlatformCalls::setLastMoveMarkShown(true);
    step();
    EXPECT_TRUE(markOn(20));
}

// Frames from a tap on a legal cell to the moment the board takes the next tap: the player's
// flips, the indicator settling, the computer's pause, its flips and settling again.
class PaceFixture : public CuesFixture {
  protected:
    int framesToTheNextTap(bool fast) {
        PlatformCalls::setFastPace(fast);
        // The same coin for both runs: the same replies and the same indicator turns.
        random_ = reversi::SeededRandomBitSource{20260101};
        openGame(reversi_cpu, records::twoDirectionFlip);
        EXPECT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }));
        tapCell(records::twoDirectionFlipCell);
        int frames = 0;
        while (!boardAcceptsMove() && frames < 1200) {
            step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(PaceFixture, FastPlaysATurnInHalfTheTimeOfNormal) {
    const int normal = framesToTheNextTap(false);
    const int fast = framesToTheNextTap(true);
    ASSERT_LT(normal, 1200);
    // The normal pace keeps the documented timings: flips from 0.5 s, a second of thought,
    // half a second after each settling.
    EXPECT_GT(normal, 60 * 3);
    EXPECT_NEAR(static_cast<double>(fast) / normal, 0.5, 0.03) << normal << " " << fast;
}

// WCAG relative luminance of a pixel.
double luminance(engine::Color4B colour) {
    auto channel = [](std::uint8_t value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
}

double contrast(engine::Color4B a, engine::Color4B b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(CuesFixture, ModernHintsOfBothColoursStandOutFromTheBoardAtAThirdOfACell) {
    openGame(reversi_two_players, "");
    for (const char* side : {"black", "red"}) {
        ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); })) << side;
        advance(0.45);  // a whole pulse: the hint is back at its resting size
        const int cell = firstLegalCell();
        const auto at =
            BoardGeometry::cellCentre(cell, game().boardLeft(), game().boardTopBase(), false);
        // The board layer lies 50 points lower outside the lesson.
        const engine::Vec2 centre(at.x, at.y - 50.0f);
        const engine::Color4B hint = pixelAt(centre);
        const engine::Color4B board = pixelAt({centre.x + 25.0f, centre.y + 25.0f});
        EXPECT_GE(contrast(hint, board), 3.0) << side;
        // Its width, measured across its middle on the picture.
        int width = 0;
        for (float dx = -30.0f; dx <= 30.0f; dx += 1.0f) {
            if (contrast(pixelAt({centre.x + dx, centre.y}), board) >= 3.0) {
                ++width;
            }
        }
        EXPECT_GE(width, 18) << side;
        tapCell(cell);
    }
}

}  // namespace
