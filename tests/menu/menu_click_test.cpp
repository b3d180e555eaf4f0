// Every kind of button of the menu and of the game, in both themes, answers a click whose press
// and release reach the engine before the same frame: a fast mouse click or a touchpad's
// tap-to-click. The button's callbacks then all run in one frame, the pressed look first.
#include <gtest/gtest.h>

#include <string>

#include "app/PlatformCalls.h"
#include "scenes/game/ReversiGame.h"
#include "tests/menu/MenuFixture.h"

namespace {

// A saved game one move in: black on cell 44, the computer to answer.
const std::string oneMove("\x54", 1);

// The kinds of button under test. A new value needs a case in both reach() and expectAnswered(),
// and a row in the suite below.
enum class Button {
    menuItem,
    promptContinue,
    themePicture,
    backControl,
    colourChoiceBlack,
    gameMenuButton,
    gameUndoButton,
    classicDisc,
    gear,
    settingsRow,
};

struct ClickCase {
    Button button;
    MenuFixture::Theme theme;
    // Becomes part of the test's name, so it must be unique in the suite and hold only characters
    // GoogleTest accepts there.
    const char* name;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the game to the menu fixture, for the parameterized clicks and for the single test at the
// end.
class MenuButtons : public MenuFixture {
  protected:
    // Valid only once a game exists, so conditions ask gameShown() first and rely on && to stop
    // there.
    ReversiGame& game() const { return *ReversiGame::sharedInstance(); }

    // A one-player game saved one move in, continued from the prompt.
    void continueTheSavedGame(Theme theme) {
        // The saved move has to be stored before the one-player item is tapped: with it the tap
        // opens the prompt, without it the tap leads to the colour choice.
        PlatformCalls::addCpuData(oneMove[0]);
        showMainPage(theme);
        tap(item(0));
        ASSERT_TRUE(advanceUntil([this] { return menu().windowIsOpen(); }, 0.6));
        advance(0.4);
        tapNode(menu().windowButton2());
        ASSERT_TRUE(advanceUntil([this] { return gameShown(); }, 1));
    }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from MenuFixture.
class MenuClicks : public MenuButtons, public testing::WithParamInterface<ClickCase> {
  protected:
    // Shows the screen with the button on it, ready for a touch, and gives the button.
    const engine::Node* reach(Button button, Theme theme) {
        // Each case starts from a helper that resets the menu, so the order of the tests does not
        // matter. The function returns a value and can't use ASSERT, so its waits use EXPECT and
        // the test checks HasFailure() afterwards.
        switch (button) {
            case Button::menuItem:
                showMainPage(theme);
                // Index 1 is the two-player item, which expectAnswered() confirms through the
                // location.
                return menu().menuButtons()[1].get();
            case Button::promptContinue:
                PlatformCalls::addCpuData(oneMove[0]);
                showMainPage(theme);
                tap(item(0));
                EXPECT_TRUE(advanceUntil([this] { return menu().windowIsOpen(); }, 0.6));
                // The window counts as open before this wait; 24 more frames pass before its
                // button is handed out for the click.
                advance(0.4);
                return menu().windowButton2();
            case Button::themePicture:
                openThemePage(theme);
                // The picture to click is the one of the other theme, since that is the one that
                // changes the skin. The cast gives both branches one pointer type.
                return theme == Theme::classic
                           ? static_cast<const engine::Node*>(menu().modernThemeButton())
                           : menu().classicThemeButton();
            case Button::backControl:
                openThemePage(theme);
                return menu().backButton();
            case Button::colourChoiceBlack:
                showMainPage(theme);
                tap(item(0));
                EXPECT_TRUE(advanceUntil(
                    [this] {
                        // The order matters: the game is asked only when it is shown, and the
                        // window's opacity only when there is a window. Full opacity means that
                        // its fade has ended.
                        return gameShown() && game().choiceOpen() && game().messageWindow() &&
                               game().messageWindow()->getOpacity() == 255;
                    },
                    1.5));
                return game().windowButton(2);
            case Button::gameMenuButton:
                showMainPage(theme);
                // The two-player game opens without a colour choice, so the menu button can be
                // reached with just a wait.
                tap(item(1));
                EXPECT_TRUE(advanceUntil([this] { return gameShown(); }, 1));
                advance(1.0);
                return game().menuButton();
            case Button::gameUndoButton:
                continueTheSavedGame(theme);
                // The computer has answered and the undo caption has faded in.
                EXPECT_TRUE(advanceUntil(
                    [this] {
                        return gameShown() && game().yourTurn() && game().inputEnabled() &&
                               game().undoCaption()->getOpacity() == 255;
                    },
                    10));
                // One byte for each move: black's saved one and the computer's answer. Undo takes
                // back both, so the click must not come earlier.
                EXPECT_EQ(PlatformCalls::getCpuData().size(), 2u);
                return game().undoButton();
            case Button::classicDisc:
                showMainPage(theme);
                return menu().upperDisc();
            case Button::gear:
                showMainPage(theme);
                return menu().settingsButton();
            case Button::settingsRow:
                openSettingsPage(theme);
                return menu().settingsPage()->rowButton(SettingsPage::Row::sound);
        }
        // Reached only by a value outside the enum; the null pointer then fails the test's first
        // assertion.
        return nullptr;
    }

    // Checks the effect of the click and not the look of the button. Where a screen change takes a
    // varying time it waits for the change; elsewhere it steps a fixed time and then looks once.
    void expectAnswered(Button button, Theme theme) {
        switch (button) {
            case Button::menuItem:
                EXPECT_TRUE(advanceUntil([this] { return gameShown(); }, 1));
                EXPECT_EQ(MainMenu::getReversiLocation(), reversi_two_players);
                break;
            case Button::promptContinue:
                EXPECT_TRUE(advanceUntil([this] { return gameShown(); }, 1));
                // Four starting discs and black's saved one. The count is taken as soon as the
                // game is shown, before the computer has added its answer.
                EXPECT_EQ(game().board().discs().size(), 5u) << "the saved game goes on";
                break;
            case Button::themePicture:
                advance(0.8);
                // The skin must have switched to the theme whose picture was clicked, the opposite
                // of the one the page was opened in.
                EXPECT_EQ(MainMenu::getCurrentSkin(),
                          theme == Theme::classic ? MainMenu::skin_modern : MainMenu::skin_classic);
                break;
            case Button::backControl:
                advance(0.7);
                EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
                break;
            case Button::colourChoiceBlack:
                advance(0.1);
                EXPECT_FALSE(game().choiceOpen());
                // Choosing black gives the player the first turn, so this also shows that the
                // choice was taken as black and not merely closed.
                EXPECT_TRUE(game().yourTurn()) << "black moves first";
                break;
            case Button::gameMenuButton:
                EXPECT_TRUE(advanceUntil([this] { return menuShown(); }, 1.5));
                break;
            case Button::gameUndoButton:
                advance(0.1);
                // Two stored moves go at once, from two bytes to none, so the computer's answer
                // does not stay behind without the move it answered.
                EXPECT_EQ(PlatformCalls::getCpuData(), "") << "the last move pair is taken back";
                break;
            case Button::classicDisc:
                advance(0.1);
                // Exactly one, so a click that is answered twice fails too. The test empties the
                // sound record just before the click, which keeps the taps of reach() out of the
                // count.
                EXPECT_EQ(count(takeSounds(), "classic_discs2.mp3"), 1);
                break;
            case Button::gear:
                advance(0.7);
                EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_settings);
                break;
            case Button::settingsRow:
                advance(0.1);
                // The store is new for each test, so switching the sound off here does not reach
                // the next one.
                EXPECT_FALSE(PlatformCalls::isSoundOn());
                break;
        }
    }
};

TEST_P(MenuClicks, AClickWithinOneFrameIsATap) {
    const ClickCase c = GetParam();
    const engine::Node* button = reach(c.button, c.theme);
    ASSERT_NE(button, nullptr);
    // HasFailure() also sees the EXPECT failures in reach() and the assertions that only left a
    // helper. Without it the click could land on the wrong screen and give a misleading result.
    ASSERT_FALSE(HasFailure());
    takeSounds();
    // The centre is worked out now, after reach() has let the screen settle, because a node still
    // moving would have another position.
    click(centreOf(button));
    expectAnswered(c.button, c.theme);
}

constexpr MenuFixture::Theme modern = MenuFixture::Theme::modern;
constexpr MenuFixture::Theme classic = MenuFixture::Theme::classic;

// Nine kinds of button run in both themes and the disc only in the classic one, which makes 19
// cases.
INSTANTIATE_TEST_SUITE_P(
    EveryButton, MenuClicks,
    testing::Values(ClickCase{Button::menuItem, modern, "MenuItemModern"},
                    ClickCase{Button::menuItem, classic, "MenuItemClassic"},
                    ClickCase{Button::promptContinue, modern, "PromptContinueModern"},
                    ClickCase{Button::promptContinue, classic, "PromptContinueClassic"},
                    ClickCase{Button::themePicture, modern, "ThemePictureModern"},
                    ClickCase{Button::themePicture, classic, "ThemePictureClassic"},
                    ClickCase{Button::backControl, modern, "BackControlModern"},
                    ClickCase{Button::backControl, classic, "BackControlClassic"},
                    ClickCase{Button::colourChoiceBlack, modern, "ColourChoiceBlackModern"},
                    ClickCase{Button::colourChoiceBlack, classic, "ColourChoiceBlackClassic"},
                    ClickCase{Button::gameMenuButton, modern, "GameMenuButtonModern"},
                    ClickCase{Button::gameMenuButton, classic, "GameMenuButtonClassic"},
                    ClickCase{Button::gameUndoButton, modern, "GameUndoButtonModern"},
                    ClickCase{Button::gameUndoButton, classic, "GameUndoButtonClassic"},
                    ClickCase{Button::classicDisc, classic, "ClassicDisc"},
                    ClickCase{Button::gear, modern, "GearModern"},
                    ClickCase{Button::gear, classic, "GearClassic"},
                    ClickCase{Button::settingsRow, modern, "SettingsRowModern"},
                    ClickCase{Button::settingsRow, classic, "SettingsRowClassic"}),
    [](const testing::TestParamInfo<ClickCase>& param) { return std::string(param.param.name); });

// The pressed look colours the caption and leaves its fade alone: a press on the undo button
// while the game fades in must not leave the caption faint, and with it undo refused, for the
// rest of the game.
TEST_F(MenuButtons, APressWhileTheGameFadesInLeavesTheUndoCaptionToFadeIn) {
    continueTheSavedGame(Theme::modern);
    // Three frames are 0.05 s, early enough that the caption is still partly transparent, as the
    // next line makes sure.
    step(3);
    ASSERT_LT(game().undoCaption()->getOpacity(), 255) << "still fading in";
    touchDown(centreOf(game().undoButton()));
    step(3);
    // Red is the pressed look. It has to show while the fade is still running, which is the
    // overlap this test is about.
    EXPECT_EQ(game().undoCaption()->getColor(), engine::Color3B::red());
    // Dragging 400 points away before the release ends the press without an undo, so the colour
    // must return to black and the saved moves must stay.
    touchMove(centreOf(game().undoButton()) + engine::Vec2(0, 400));
    touchUp(centreOf(game().undoButton()) + engine::Vec2(0, 400));
    advance(1.0);
    // The press must not have stopped the fade: after 60 more frames the caption is fully opaque.
    EXPECT_EQ(game().undoCaption()->getOpacity(), 255);
    EXPECT_EQ(game().undoCaption()->getColor(), engine::Color3B::black());

    // Undo needs the player's turn and open input, so the test waits up to ten seconds for the
    // computer's answer before it taps.
    ASSERT_TRUE(advanceUntil([this] { return game().yourTurn() && game().inputEnabled(); }, 10));
    ASSERT_EQ(PlatformCalls::getCpuData().size(), 2u);
    tapNode(game().undoButton());
    advance(0.1);
    // An empty record shows that the earlier press has not blocked the button and that this tap
    // took back both moves.
    EXPECT_EQ(PlatformCalls::getCpuData(), "") << "undo still works";
}

}  // namespace
