// From the menu into a game and back: the prompt for saved games, the delays of the game start
// path, the menu's message window, and the way back.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/LaunchScene.h"
#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/RollMenu.h"
#include "tests/menu/MenuFixture.h"

namespace {

// A saved game one move in: black on cell 44.
const std::string oneMove("\x54", 1);

// Helpers for the way into a game and back, shared with the parameterised MenuPrompt. Those that
// can fail by running out of time return a result for the test to assert, except leaveGame, which
// asserts by itself.
class MenuStart : public MenuFixture {
  protected:
    bool windowOpen() const { return menu().windowIsOpen(); }

    // Frames from now until the game scene is shown.
    int framesUntilGame(int limit = 120) {
        // The scene is looked at before each step, so 0 means that the game was already shown. A
        // game that does not appear within the limit gives -1, which is why callers that only need
        // it to open assert a result of at least 0.
        for (int frames = 0; frames <= limit; ++frames) {
            if (gameShown()) {
                return frames;
            }
            step();
        }
        return -1;
    }

    // A one-player game saved one move in, and its prompt opened from the main page.
    bool openSavedGamePrompt(Theme theme) {
        // The move must be stored before the item is tapped, because a mode without a saved game
        // starts at once instead of asking.
        PlatformCalls::addCpuData(oneMove[0]);
        showMainPage(theme);
        tap(item(0));
        return advanceUntil([this] { return windowOpen(); }, 0.6);
    }

    // A failed ASSERT in here ends only this helper, and the calling test goes on. When it
    // returns, the menu has only just appeared, so callers wait another 1.2 s before they check
    // opacities or tap.
    void leaveGame() {
        ReversiGame::sharedInstance()->menuPressed(false);
        ASSERT_TRUE(advanceUntil([this] { return menuShown(); }, 1.0));
    }

    // Whole lines are compared, so a line that merely contains the text is not counted.
    static int countLines(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

TEST_F(MenuStart, AModeWithoutASavedGameOpensAfterTheLeaveTransition) {
    showMainPage(Theme::modern);
    tap(item(1));
    // The button's callback runs a frame after the tap; the start path waits 0.35 s.
    const int frames = framesUntilGame();
    // At 60 frames a second 0.35 s is 21 frames, and the callback's frame makes 22. The bounds
    // allow two frames either way.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 24);
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_two_players);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
}

TEST_F(MenuStart, TheNewGameAnswerClosesTheWindowAndOpensAfterLongerAndFromTheStart) {
    ASSERT_TRUE(openSavedGamePrompt(Theme::modern));
    advance(0.4);
    tapNode(menu().windowButton1());
    const int frames = framesUntilGame();
    // Both bounds lie three frames above those of a start without a prompt, which is the extra
    // time given to closing the window.
    EXPECT_GE(frames, 23);
    EXPECT_LE(frames, 27);
    EXPECT_EQ(PlatformCalls::getCpuData(), "");
    // Four discs are the opening position. Had the saved move been replayed, there would be five.
    EXPECT_EQ(ReversiGame::sharedInstance()->board().discs().size(), 4);
}

// The title key also serves as the name of the case, so it must be unique and made only of
// letters, digits and underscores.
struct PromptCase {
    int item;
    reversi_game mode;
    const char* titleKey;
};

void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.titleKey;
}

class MenuPrompt : public MenuStart, public testing::WithParamInterface<PromptCase> {};

TEST_P(MenuPrompt, ASavedGameIsOfferedUnderTheTitleOfItsMode) {
    const PromptCase c = GetParam();
    // The saved game is written under its settings key directly, which lets one statement serve
    // all three modes. The last branch is the two-player mode.
    engine::Engine::settings().setStringForKey(c.mode == reversi_cpu     ? "cpuData"
                                               : c.mode == reversi_profy ? "profyData"
                                                                         : "twolayersData",
                                               oneMove);
    showMainPage(Theme::classic);
    tap(item(c.item));
    ASSERT_TRUE(advanceUntil([this] { return windowOpen(); }, 0.6));
    EXPECT_EQ(menu().windowTitle()->getString(), Localization::getString(c.titleKey));
    EXPECT_EQ(MainMenu::getReversiLocation(), c.mode);
    // The window waits for an answer.
    advance(1.0);
    // One second is well beyond the 0.35 s start delay, so a game that did not wait for the answer
    // would be on screen by now.
    EXPECT_FALSE(gameShown());

    // Continue keeps the saved game and replays it.
    tapNode(menu().windowButton2());
    ASSERT_GE(framesUntilGame(), 0);
    // A move adds one disc and turns others over without changing their number: 4 + 1 = 5.
    EXPECT_EQ(ReversiGame::sharedInstance()->board().discs().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuPrompt,
                         testing::Values(PromptCase{0, reversi_cpu, "ONE_PLAYER_GAME_TITLE"},
                                         PromptCase{1, reversi_two_players,
                                                    "TWO_PLAYERS_GAME_TITLE"},
                                         PromptCase{2, reversi_profy, "PROFY_PLAYER_GAME_TITLE"}),
                         [](const testing::TestParamInfo<PromptCase>& param) {
                             return std::string(param.param.titleKey);
                         });

TEST_F(MenuStart, TheModernFourthItemStartsALessonWithoutAskingEvenWithSavedGames) {
    PlatformCalls::addCpuData(oneMove[0]);
    showMainPage(Theme::modern);
    tap(item(3));
    ASSERT_GE(framesUntilGame(), 0);
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_lesson);
    EXPECT_EQ(PlatformCalls::getCpuData(), oneMove) << "a lesson clears no saved game";
}

TEST_F(MenuStart, ADoubleTapOnAWindowButtonAnswersOnce) {
    ASSERT_TRUE(openSavedGamePrompt(Theme::classic));
    advance(0.4);
    // The tap on the item that opened the prompt made a sound too. Both records are emptied here
    // so that the counts below start with the answer.
    takeSounds();
    takeLog();
    tapNode(menu().windowButton2());
    tapNode(menu().windowButton2());
    ASSERT_GE(framesUntilGame(), 0);
    // A second start set off by the second tap would come later than the first, so the log is read
    // only after it has had time to appear.
    advance(0.5);
    EXPECT_EQ(count(takeSounds(), "classic_tap.mp3"), 1) << "one close of the window";
    EXPECT_EQ(countLines(takeLog(), "DesktopHost: showFlurry (no analytics on the desktop)"), 1)
        << "the game scene became active once";
}

TEST_F(MenuStart, ASecondItemTapWhileThePromptOpensDoesNothingAndThePromptStillAnswers) {
    for (const Theme theme : {Theme::modern, Theme::classic}) {
        PlatformCalls::addCpuData(oneMove[0]);
        showMainPage(theme);
        // "Vs. Profy" 33 ms after "One player", before the prompt is opaque enough to take
        // touches.
        tap(item(0));
        tap(item(2));
        advance(1.0);
        EXPECT_FALSE(gameShown());
        // The mode is still the one of the first tap. Had the second item been accepted, this
        // would be reversi_profy and the window would carry another title.
        EXPECT_EQ(MainMenu::getReversiLocation(), reversi_cpu);
        ASSERT_TRUE(windowOpen());
        EXPECT_EQ(menu().windowTitle()->getString(),
                  Localization::getString("ONE_PLAYER_GAME_TITLE"));

        tapNode(menu().windowButton2());
        ASSERT_GE(framesUntilGame(), 0);
        EXPECT_EQ(ReversiGame::sharedInstance()->board().discs().size(), 5u);
        advance(1.0);
        leaveGame();
        advance(1.2);
        EXPECT_FALSE(windowOpen());
        // Continue keeps the saved game, so it is cleared for the second theme to begin again with
        // a single saved move.
        PlatformCalls::clearCpuData();
    }
}

TEST_F(MenuStart, TheClassicDiscsDoNotTurnUnderTheOpenPrompt) {
    ASSERT_TRUE(openSavedGamePrompt(Theme::classic));
    advance(0.4);
    takeSounds();
    for (TouchableSprite* disc : {menu().upperDisc(), menu().lowerDisc()}) {
        tapNode(disc);
        advance(0.1);
    }
    // With no window open, each of these taps would turn a disc and play this sound once.
    EXPECT_EQ(count(takeSounds(), "classic_discs2.mp3"), 0);
    EXPECT_TRUE(windowOpen());
}

TEST_F(MenuStart, ATapAsThePromptStartsToPopInAnswersNothing) {
    PlatformCalls::addCpuData(oneMove[0]);
    showMainPage(Theme::modern);
    tap(item(0));
    // Far from the window's buttons, in the frame the window stands at scale 0.
    tap({20, 20});
    advance(1.0);
    EXPECT_FALSE(gameShown());
    EXPECT_TRUE(windowOpen());
    // Together the three checks rule out both answers: continuing would show the game, and a new
    // game would have emptied the saved data.
    EXPECT_EQ(PlatformCalls::getCpuData(), oneMove);
}

TEST_F(MenuStart, AGameStartedPastAnOpenWindowClosesItSoThatTheMenuAnswersAfterTheGame) {
    ASSERT_TRUE(openSavedGamePrompt(Theme::modern));
    // This enters a game without touching either window button, so the window does not get closed
    // by an answer.
    RollMenu::sharedInstance()->createNewGame(false);
    ASSERT_GE(framesUntilGame(), 0);
    advance(1.0);
    leaveGame();
    advance(1.2);
    EXPECT_FALSE(windowOpen());
    // The window and the dimming behind it are checked separately, and the tap on an item then
    // shows that neither still holds back touches. The second item has no saved game, so it opens
    // without a prompt.
    EXPECT_EQ(menu().dimLayer()->getOpacity(), 0);
    tap(item(1));
    EXPECT_GE(framesUntilGame(), 0) << "the menu takes taps again";
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_two_players);
}

TEST_F(MenuStart, OpeningAGameWhileTheGameIsShownReplaysWithoutEnteringAgain) {
    showMainPage(Theme::modern);
    tap(item(1));
    ASSERT_GE(framesUntilGame(), 0);
    advance(0.5);
    takeLog();
    // The move is stored while an empty two-player game is on screen. The board can only reach
    // five discs if opening the game again reads the saved data and replays it.
    PlatformCalls::addTwoPlayersData(oneMove[0]);
    RollMenu::sharedInstance()->openReversiGame();
    advance(0.5);
    EXPECT_TRUE(gameShown());
    // This line is logged when the game scene becomes active, so a count of zero shows that the
    // scene already on screen was kept.
    EXPECT_EQ(countLines(takeLog(), "DesktopHost: showFlurry (no analytics on the desktop)"), 0);
    EXPECT_EQ(ReversiGame::sharedInstance()->board().discs().size(), 5);
}

TEST_F(MenuStart, BackFromAGameTheModernHeaderFadesInAndTheClassicOneStaysInvisible) {
    for (const Theme theme : {Theme::modern, Theme::classic}) {
        showMainPage(theme);
        tap(item(1));
        ASSERT_GE(framesUntilGame(), 0);
        if (theme == Theme::modern) {
            // Read in the very frame the game appears, so the fade has to be finished by then and
            // not merely under way.
            EXPECT_EQ(menu().header()->getOpacity(), 0) << "faded out for the game";
        } else {
            EXPECT_EQ(menu().upperDisc()->getOpacity(), 0) << "the discs hide for the game";
        }
        advance(1.0);
        leaveGame();
        advance(1.2);
        // Coming back from a game leaves this value, not the reversi_none that the menu has when
        // no game was opened.
        EXPECT_EQ(MainMenu::getReversiLocation(), reversi_online);
        EXPECT_EQ(menu().header()->getOpacity(), theme == Theme::modern ? 255 : 0);
        EXPECT_EQ(menu().titleLabel()->getOpacity(), 255);
        EXPECT_FALSE(menu().menuButtons()[0]->isDisabled());
        if (theme == Theme::classic) {
            EXPECT_EQ(menu().upperDisc()->getOpacity(), 255);
            EXPECT_TRUE(menu().upperDisc()->isFrameDisplayed("w2b_010.png")) << "flipped again";
        }
    }
}

TEST_F(MenuStart, AOneButtonMessageHidesTheSecondButtonUntilATwoButtonMessageShowsItAgain) {
    showMainPage(Theme::classic);
    menu().showShareMessage();
    advance(0.5);
    EXPECT_TRUE(windowOpen());
    // The caption and the button are separate nodes. Hiding the text alone would leave an unseen
    // button that still takes taps, so both are checked.
    EXPECT_FALSE(menu().windowCaption2()->isVisible());
    EXPECT_TRUE(menu().windowButton2()->isDisabled());
    EXPECT_FALSE(menu().windowButton1()->isDisabled());
    EXPECT_EQ(menu().windowTitle()->getString(), Localization::getString("EXTRAS_BUTTON_4"));
    tapNode(menu().windowButton1());
    advance(0.5);
    EXPECT_FALSE(windowOpen());

    PlatformCalls::addCpuData(oneMove[0]);
    tap(item(0));
    ASSERT_TRUE(advanceUntil([this] { return windowOpen(); }, 0.6));
    // The saved-game prompt reuses the nodes of the message before it, so it has to undo what the
    // one-button message hid and disabled.
    EXPECT_TRUE(menu().windowCaption2()->isVisible());
    EXPECT_FALSE(menu().windowButton2()->isDisabled());
}

struct SplashCase {
    const char* name;
    const char* hostText;
    bool classic;
    const char* shown;
};

void PrintTo(const SplashCase& c, std::ostream* out) {
    *out << '"' << c.hostText << "\" -> " << c.shown;
}

// The function under test is static and takes all it needs as arguments, so no menu is built for
// these cases.
class SplashName : public testing::TestWithParam<SplashCase> {};

TEST_P(SplashName, OnlyABareFileNameOfTheResourcesIsTaken) {
    const SplashCase c = GetParam();
    EXPECT_EQ(LaunchScene::splashFileName(c.hostText, c.classic), c.shown);
}

// The last seven texts are refused, and the theme flag alone picks the picture: "a\\b.png" with
// true gives default_classic.png, the line break with false gives default_modern.png. Of the two
// accepted names only RussianClassic differs from the fallback of its theme, so it is the case
// that shows a host's name being taken.
INSTANTIATE_TEST_SUITE_P(
    HostTexts, SplashName,
    testing::Values(SplashCase{"RussianClassic", "default_classic_ru.png", true,
                               "default_classic_ru.png"},
                    SplashCase{"Modern", "default_modern.png", false, "default_modern.png"},
                    SplashCase{"ParentFolders", "../../etc/passwd", true, "default_classic.png"},
                    SplashCase{"AbsolutePath", "/etc/passwd", false, "default_modern.png"},
                    SplashCase{"SubFolder", "fonts/Inter-Bold.otf", false, "default_modern.png"},
                    SplashCase{"DotDot", "..", true, "default_classic.png"},
                    SplashCase{"Backslash", "a\\b.png", true, "default_classic.png"},
                    SplashCase{"LineBreak", "two\nlines.png", false, "default_modern.png"},
                    SplashCase{"Empty", "", true, "default_classic.png"}),
    [](const testing::TestParamInfo<SplashCase>& param) { return std::string(param.param.name); });

}  // namespace
