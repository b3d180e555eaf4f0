// The lesson, played through the real game scene with real touches on the fixed frame clock:
// the hints by disc count and theme, the computer's options and finger, the congratulation
// window at 15 discs with its two ways out, and that nothing of a lesson is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/Localization.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

class LessonFixture : public GameSceneFixture {
  protected:
    // Opens a lesson as the menu does and takes a colour in the chooser.
    void startLesson(Theme theme, bool playerBlack) {
        openGame(reversi_lesson, "", theme);
        ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        tapWindowButton(playerBlack ? 2 : 1);
    }

    // The hint as a player reads it: every line fully shown. Empty while the label is clear
    // or still fading.
    std::string visibleHint() const {
        const MyLabel* label = game().lessonLabel();
        std::string text;
        for (std::size_t i = 0; i < label->getLineCount(); ++i) {
            if (label->getLine(i)->getOpacity() != 255) {
                return {};
            }
            text += (i == 0 ? "" : "\n") + label->getLine(i)->getString();
        }
        return text;
    }

    bool hintCleared() const {
        const MyLabel* label = game().lessonLabel();
        for (std::size_t i = 0; i < label->getLineCount(); ++i) {
            if (label->getLine(i)->getOpacity() != 0) {
                return false;
            }
        }
        return true;
    }

    // Waits for the player's turn, a window, or the end of the game.
    bool waitForPlayer() {
        return advanceUntil(
            [this] { return boardAcceptsMove() || windowShown() || game().gameOver(); }, 20.0);
    }

    // As waitForPlayer, and also stops when the player's turn that ends the lesson begins.
    bool waitForPlayerOrLessonEnd() {
        return advanceUntil(
            [this] {
                const bool lessonOver = game().yourTurn() && !game().moveInProgress() &&
                                        game().board().discs().size() >= 15;
                return lessonOver || boardAcceptsMove() || windowShown() || game().gameOver();
            },
            20.0);
    }

    // Waits until the computer has made its choice (its turn starts with a divider line).
    bool waitForComputerChoice() {
        return advanceUntil([this] { return logHas(takeLog(), "========================="); }, 5.0);
    }

    bool markerShown(int cell) const {
        const engine::Sprite* marker = game().moveMarker(cell);
        return marker->isVisible() && marker->getScale() > 0.0f;
    }

    std::string text(const char* key) const { return Localization::getString(key); }
};

struct HintLayoutCase {
    const char* name;
    GameSceneFixture::Theme theme;
    bool playerBlack;
    // Font size and drop below the board's top of each hint, and the font of the classic ones.
    float firstSize, secondSize, computerSize;
    int firstDrop, secondDrop, computerDrop;
    const char* firstFont;
    const char* secondFont;
    const char* computerFont;
};

void PrintTo(const HintLayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class LessonHintTest : public LessonFixture, public ::testing::WithParamInterface<HintLayoutCase> {
  protected:
    void expectHint(const char* key, float size, int drop, const char* font, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(visibleHint(), text(key));
        const MyLabel* label = game().lessonLabel();
        EXPECT_FLOAT_EQ(label->getChildFontSize(), size);
        EXPECT_EQ(label->getChildFontName(), font);
        EXPECT_EQ(label->getPosition(),
                  engine::Vec2(kDesignWidth / 2, static_cast<float>(game().boardTopBase() - drop)));
    }
};

TEST_P(LessonHintTest, HintsFollowTheDiscCountUntilTheLessonEndsAtFifteen) {
    const HintLayoutCase& c = GetParam();
    setStoredLevel(2);
    startLesson(c.theme, c.playerBlack);

    int playerTurns = 0;
    int computerTurns = 0;
    for (;;) {
        if (!game().yourTurn()) {
            ASSERT_TRUE(waitForComputerChoice());
            ++computerTurns;
            advance(0.5);  // the old hint out, the computer's in
            expectHint("LESSON_TEXT_3", c.computerSize, c.computerDrop, c.computerFont,
                       "computer's turn");
        }
        ASSERT_TRUE(waitForPlayerOrLessonEnd());
        ASSERT_FALSE(game().gameOver()) << "the seeded lesson ends by the ordinary rules";
        const std::size_t discs = game().board().discs().size();
        if (discs >= 15) {
            break;
        }
        ASSERT_FALSE(windowShown()) << "an unexpected pass at " << discs << " discs";
        ++playerTurns;
        advance(0.5);
        if (discs <= 5) {
            expectHint("LESSON_TEXT_1", c.firstSize, c.firstDrop, c.firstFont, "first turn");
            EXPECT_EQ(playerTurns, 1);
        } else if (discs <= 7) {
            expectHint("LESSON_TEXT_2", c.secondSize, c.secondDrop, c.secondFont, "second turn");
            EXPECT_EQ(playerTurns, 2);
        } else {
            EXPECT_TRUE(hintCleared()) << discs << " discs";
        }
        tapCell(firstLegalCell());
    }

    // At 15 discs the board takes no move and shows no option; the window comes a second later.
    // Every move adds one disc: black moves at 4, 6, ..., 14 discs, white at 5, 7, ..., 13.
    EXPECT_EQ(playerTurns, c.playerBlack ? 6 : 5);
    EXPECT_EQ(computerTurns, 6);
    EXPECT_FALSE(game().inputEnabled());
    int emptyCell = -1;
    for (int cell = 0; cell < 64; ++cell) {
        EXPECT_FALSE(markerShown(cell)) << cell;
        if (emptyCell < 0 && !game().board().isOccupied(cell)) {
            emptyCell = cell;
        }
    }
    const std::size_t discsAtEnd = game().board().discs().size();
    tapCell(emptyCell);
    advance(0.5);
    EXPECT_EQ(game().board().discs().size(), discsAtEnd);
    EXPECT_TRUE(hintCleared());
    EXPECT_TRUE(windowGone());
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    EXPECT_EQ(windowTitle(), text("CONGRATULATION"));

    // Nothing of the lesson is kept, and its opponent's level stays as stored.
    EXPECT_EQ(storedRecord(reversi_cpu), "");
    EXPECT_EQ(storedRecord(reversi_profy), "");
    EXPECT_EQ(storedRecord(reversi_two_players), "");
    EXPECT_EQ(storedLevel(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    ThemesAndColours, LessonHintTest,
    ::testing::Values(HintLayoutCase{"ModernBlack", GameSceneFixture::Theme::modern, true, 30.0f,
                                     26.8f, 30.0f, 636, 626, 681, "HelveticaNeueLight.ttf",
                                     "HelveticaNeueLight.ttf", "HelveticaNeueLight.ttf"},
                      HintLayoutCase{"ModernWhite", GameSceneFixture::Theme::modern, false, 30.0f,
                                     26.8f, 30.0f, 636, 626, 681, "HelveticaNeueLight.ttf",
                                     "HelveticaNeueLight.ttf", "HelveticaNeueLight.ttf"},
                      HintLayoutCase{"ClassicBlack", GameSceneFixture::Theme::classic, true, 30.0f,
                                     25.8f, 40.0f, 636, 636, 681, "HelveticaNeueBold.ttf",
                                     "HelveticaNeue.ttf", "HelveticaNeueBold.ttf"},
                      HintLayoutCase{"ClassicWhite", GameSceneFixture::Theme::classic, false, 30.0f,
                                     25.8f, 40.0f, 636, 636, 681, "HelveticaNeueBold.ttf",
                                     "HelveticaNeue.ttf", "HelveticaNeueBold.ttf"}),
    [](const ::testing::TestParamInfo<HintLayoutCase>& param) { return param.param.name; });

class LessonComputerTurnTest : public LessonFixture,
                               public ::testing::WithParamInterface<GameSceneFixture::Theme> {};

TEST_P(LessonComputerTurnTest, OptionsPopUpInItsColourAndTheFingerPointsAtItsSquare) {
    const bool classic = GetParam() == Theme::classic;
    startLesson(GetParam(), false);  // white: the computer opens
    ASSERT_TRUE(waitForComputerChoice());
    const double choseAt = now();
    const auto options = game().board().variantArr();
    ASSERT_FALSE(options.empty());

    advance(0.5);
    for (int cell : options) {
        const engine::Sprite* marker = game().moveMarker(cell);
        EXPECT_TRUE(marker->isVisible()) << cell;
        EXPECT_FLOAT_EQ(marker->getScale(), classic ? 1.0f : 0.15f) << cell;
        EXPECT_EQ(marker->getColor(), engine::Color3B(0, 0, 0)) << cell;
    }
    // The fingertip, the picture's top-left corner, has come up onto the chosen square.
    const engine::Sprite* finger = game().lessonFinger();
    EXPECT_GT(finger->getOpacity(), 200);
    const engine::Size fingerSize = finger->getContentSize();
    const engine::Vec2 tip{finger->getPositionX() - fingerSize.width / 2,
                           finger->getPositionY() + fingerSize.height / 2};
    int pointedCell = -1;
    for (int cell : options) {
        const engine::Vec2 at = game().moveMarker(cell)->getPosition();
        if (std::fabs(at.x - tip.x) < 1.0f && std::fabs(at.y - tip.y) < 1.0f) {
            pointedCell = cell;
        }
    }
    ASSERT_NE(pointedCell, -1);

    // The computer plays there 0.75 s after its choice, and records nothing.
    ASSERT_TRUE(advanceUntil([this] { return game().board().discs().size() == 5; }, 1.0));
    EXPECT_NEAR(now() - choseAt, 0.75, 2 * kFrame);
    EXPECT_TRUE(game().board().isOccupied(pointedCell));
    EXPECT_TRUE(game().cellDisc(pointedCell)->isVisible());
    EXPECT_EQ(storedRecord(reversi_cpu), "");
    advance(0.5);
    EXPECT_EQ(finger->getOpacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, LessonComputerTurnTest,
                         ::testing::Values(GameSceneFixture::Theme::modern,
                                           GameSceneFixture::Theme::classic),
                         [](const ::testing::TestParamInfo<GameSceneFixture::Theme>& param) {
                             return param.param == GameSceneFixture::Theme::modern ? "Modern"
                                                                                   : "Classic";
                         });

using LessonTest = LessonFixture;

TEST_F(LessonTest, MenuLeavesTheLessonAtOnceWithOneTapFromTheColourChoiceOrAMove) {
    for (const bool fromColourChoice : {true, false}) {
        SCOPED_TRACE(fromColourChoice ? "colour choice open" : "the player's turn");
        if (fromColourChoice) {
            openGame(reversi_lesson, "", Theme::classic);
            ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        } else {
            startLesson(Theme::classic, true);
            ASSERT_TRUE(waitForPlayer());
        }
        takeSounds();
        leaveToMenu();
        int taps = 0;
        for (const auto& sound : takeSounds()) {
            taps += sound.file == "classic_tap.mp3" ? 1 : 0;
        }
        EXPECT_EQ(taps, 1);
        EXPECT_TRUE(windowGone());
        EXPECT_EQ(storedRecord(reversi_cpu), "") << "a lesson keeps nothing";
    }
}

TEST_F(LessonTest, EndWindowRepeatsTheLessonOrLeavesForTheMenu) {
    const auto playToEnd = [this] {
        while (!windowShown() && !game().gameOver()) {
            if (!waitForPlayer()) {
                return false;
            }
            if (boardAcceptsMove()) {
                tapCell(firstLegalCell());
            }
        }
        return windowShown() && windowTitle() == text("CONGRATULATION");
    };

    startLesson(Theme::modern, true);
    ASSERT_TRUE(waitForPlayer());
    ASSERT_TRUE(playToEnd());
    // Under the end window the panel's Menu rests: the window has its own way out.
    EXPECT_TRUE(game().menuButton()->isDisabled());

    // Repeat: a fresh lesson from the starting position with the colour choice, one tap heard.
    takeSounds();
    tapWindowButton(2);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    EXPECT_EQ(windowTitle(), text("CHOOSE_TITLE"));
    EXPECT_EQ(game().board().discs().size(), 4u);
    EXPECT_FALSE(game().menuButton()->isDisabled()) << "the colour choice may be left";
    int taps = 0;
    for (const auto& sound : takeSounds()) {
        taps += sound.file == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(taps, 1);
    tapWindowButton(2);
    ASSERT_TRUE(waitForPlayer());
    advance(0.5);
    EXPECT_EQ(visibleHint(), text("LESSON_TEXT_1"));

    // Menu: the game is left for the main menu.
    ASSERT_TRUE(playToEnd());
    tapWindowButton(1);
    advance(0.6);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
    EXPECT_EQ(storedRecord(reversi_cpu), "");
}

TEST_F(LessonTest, HintOfALessonNeverShowsInTheNextGame) {
    startLesson(Theme::classic, true);
    ASSERT_TRUE(waitForPlayer());
    advance(0.5);
    ASSERT_EQ(visibleHint(), text("LESSON_TEXT_1"));
    leaveWithoutMenuButton();
    openGame(reversi_cpu, "", Theme::classic);
    advance(1.0);
    EXPECT_TRUE(hintCleared());
    EXPECT_EQ(game().lessonText(), "");
}

}  // namespace
