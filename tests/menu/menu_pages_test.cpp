// The menu's pages and their transitions, the classic discs and the press feedback, on the
// real menu driven by taps.
#include <gtest/gtest.h>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/runtime/Engine.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/RollMenu.h"
#include "tests/menu/MenuFixture.h"

namespace {

class MenuPages : public MenuFixture {
  protected:
    // The back label and the back button stand in their places on the bottom panel.
    void expectBackControlsOnThePanel() {
        MainMenu& shown = menu();
        ASSERT_EQ(shown.backLabel()->getParent(), shown.bottomPanel());
        EXPECT_EQ(shown.backButton()->getParent(), shown.bottomPanel());
        EXPECT_EQ(shown.backButton()->getPosition(), shown.backLabel()->getPosition());
        const engine::Size text = shown.backLabel()->getContentSize();
        EXPECT_FLOAT_EQ(shown.backLabel()->getPositionX(), 76 + text.width / 2);
        // Below the screen with its panel while the main page is shown.
        EXPECT_LT(centreOf(shown.backLabel()).y, 0.0f);
        EXPECT_EQ(shown.backLabel()->getOpacity(), 255);
    }
};

TEST_F(MenuPages, TheMainPageIsTheMapOnlyWhileItIsShown) {
    showMainPage(Theme::classic);
    EXPECT_TRUE(MainMenu::mapIsVisible());
    tapNode(menu().settingsButton());
    EXPECT_FALSE(MainMenu::mapIsVisible()) << "the settings page is not the main page";
    advance(0.7);
    tapNode(menu().backButton());
    advance(0.7);
    EXPECT_TRUE(MainMenu::mapIsVisible());

    tap(item(1));
    ASSERT_TRUE(advanceUntil([this] { return gameShown(); }, 1.0));
    EXPECT_FALSE(MainMenu::mapIsVisible()) << "a game is shown";
}

TEST_F(MenuPages, LeavingTheThemePageAgainAndAgainPutsTheBackControlsBackOnThePanel) {
    openThemePage(Theme::classic);
    for (int round = 0; round < 3; ++round) {
        // On the theme page the back control stands above the bottom of the screen.
        EXPECT_GT(centreOf(menu().backLabel()).y, 0.0f);
        tapNode(menu().backButton());
        // Items and title are back, and take taps, 0.6 s after the tap.
        advance(0.55);
        EXPECT_TRUE(menu().menuButtons()[0]->isDisabled());
        advance(0.1);
        EXPECT_FALSE(menu().menuButtons()[0]->isDisabled());
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        expectBackControlsOnThePanel();
        tapNode(menu().settingsButton());
        advance(0.7);
        tapNode(menu().settingsPage()->rowButton(SettingsPage::Row::theme));
        advance(0.7);
        ASSERT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
    }
}

TEST_F(MenuPages, SwitchingFromTheClassicThemePageEndsOnTheModernThemePage) {
    openThemePage(Theme::classic);
    tapNode(menu().modernThemeButton());
    advance(0.7);
    MainMenu& shown = menu();
    ASSERT_EQ(MainMenu::getCurrentSkin(), MainMenu::skin_modern);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
    EXPECT_FALSE(engine::Engine::settings().getBoolForKey("classicTheme", true));
    EXPECT_EQ(shown.getScale(), 1.0f);
    EXPECT_EQ(shown.getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(shown.classicThemeButton()->getOpacity(), 255);
    EXPECT_EQ(shown.modernThemeButton()->getOpacity(), 255);
    EXPECT_EQ(shown.backLabel()->getOpacity(), 255);
    EXPECT_GT(centreOf(shown.backLabel()).y, 0.0f);
    for (const auto& label : shown.menuLabels()) {
        EXPECT_EQ(label->getOpacity(), 0);
    }
    // The whole application follows: the game scene and the match list.
    EXPECT_EQ(ReversiGame::sharedInstance()->skin(), ReversiGame::skin_modern);
    ASSERT_NE(RollMenu::existingInstance(), nullptr);
    EXPECT_TRUE(RollMenu::existingInstance()->getHighlight()->isFrameDisplayed("modern_tap_1.png"));
}

TEST_F(MenuPages, OnTheModernThemePageTheHiddenItemsOnlyTapExceptTheFourthWhichGoesBack) {
    openThemePage(Theme::modern);
    takeSounds();

    // Where the first three item texts stood, at the left end of their touch areas: the
    // theme pictures take the touches over the middle.
    const engine::Vec2 leftEnd(-180, 0);
    for (int n = 0; n < 3; ++n) {
        const engine::Vec2 where = item(n) + leftEnd;
        tap(where);
        advance(0.1);
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
        EXPECT_EQ(MainMenu::getReversiLocation(), reversi_none);
        EXPECT_EQ(count(takeSounds(), "ios7_tap.mp3"), 1);
    }
    tap(item(3) + leftEnd);
    advance(0.1);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
    EXPECT_FALSE(gameShown());
}

TEST_F(MenuPages, ADoubleTapOnTheClassicPictureOfTheModernThemePageEndsOnTheClassicThemePage) {
    openThemePage(Theme::modern);

    // The caption under the picture lies over the hidden fourth item, which takes the second
    // tap once the switch has disabled the picture.
    const engine::Vec2 caption = menu().classicThemeLabel()->getPosition();
    tap(caption);
    tap(caption);
    advance(1.0);
    MainMenu& shown = menu();
    EXPECT_EQ(MainMenu::getCurrentSkin(), MainMenu::skin_classic);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
    EXPECT_EQ(shown.titleLabel()->getOpacity(), 255);
    EXPECT_EQ(shown.titleLabel()->getString(), Localization::getString("EXTRAS_BUTTON_1"));
    EXPECT_EQ(shown.classicThemeButton()->getOpacity(), 255);
    EXPECT_EQ(shown.backLabel()->getOpacity(), 255);

    // And the back control still leads to a complete main page.
    tapNode(shown.backButton());
    advance(1.0);
    EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
    EXPECT_EQ(shown.titleLabel()->getOpacity(), 255);
    for (const auto& label : shown.menuLabels()) {
        EXPECT_EQ(label->getOpacity(), 255);
    }
}

TEST_F(MenuPages, ADoubleClickOnTheBackControlWithinOneFrameGoesBackOnce) {
    for (const Theme theme : {Theme::classic, Theme::modern}) {
        openThemePage(theme);
        click(centreOf(menu().backButton()), 2);
        advance(1.0);
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        EXPECT_FALSE(gameShown()) << "the second click must not start a lesson";
        EXPECT_EQ(MainMenu::getReversiLocation(), reversi_none);
    }
}

TEST_F(MenuPages, AThemePictureTappedAsTheThemePageFadesAwaySwitchesNothing) {
    for (const Theme theme : {Theme::classic, Theme::modern}) {
        openThemePage(theme);
        TouchableSprite* other =
            theme == Theme::classic ? menu().modernThemeButton() : menu().classicThemeButton();
        tapNode(menu().backButton());
        advance(0.05);
        ASSERT_GE(other->getOpacity(), TouchableSprite::touchableOpacity) << "still shown";
        tapNode(other);
        advance(1.2);
        MainMenu& shown = menu();
        EXPECT_EQ(MainMenu::getCurrentSkin(),
                  theme == Theme::classic ? MainMenu::skin_classic : MainMenu::skin_modern);
        EXPECT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_main);
        EXPECT_EQ(shown.titleLabel()->getOpacity(), 255);
        for (const auto& label : shown.menuLabels()) {
            EXPECT_EQ(label->getOpacity(), 255);
        }
    }
}

TEST_F(MenuPages, TheThemeInUseIsStoredByEveryThemeBuild) {
    showMainPage(Theme::classic);
    EXPECT_TRUE(engine::Engine::settings().getBoolForKey("classicTheme", false));
    EXPECT_TRUE(PlatformCalls::isClassicSkin());
    showMainPage(Theme::modern);
    EXPECT_FALSE(engine::Engine::settings().getBoolForKey("classicTheme", true));
}

TEST_F(MenuPages, TheClassicTitleIsSmallerUntilTheMainPageTextsAreSetAgain) {
    showMainPage(Theme::classic);
    EXPECT_EQ(menu().titleLabel()->getFontSize(), 110);
    tap(item(3));
    advance(0.7);
    tapNode(menu().backButton());
    advance(0.7);
    EXPECT_EQ(menu().titleLabel()->getFontSize(), 120);
}

TEST_F(MenuPages, TheClassicDiscsFlipWithTheMainPageAndTurnOverWhenTapped) {
    showMainPage(Theme::classic);
    TouchableSprite* upper = menu().upperDisc();
    TouchableSprite* lower = menu().lowerDisc();
    // The flips that the theme build starts have ended.
    EXPECT_TRUE(upper->isFrameDisplayed("w2b_010.png"));
    EXPECT_TRUE(lower->isFrameDisplayed("b2w_010.png"));

    struct Case {
        TouchableSprite* disc;
        float pitch;
        const char* endFrame;
    };
    for (const Case& c : {Case{upper, 1.0f, "b2w_010.png"}, Case{lower, 1.1f, "w2b_010.png"}}) {
        takeSounds();
        tapNode(c.disc);
        advance(0.1);
        const auto sounds = takeSounds();
        ASSERT_EQ(count(sounds, "classic_discs2.mp3"), 1);
        EXPECT_FLOAT_EQ(sounds.front().pitch, c.pitch);
        // A tap in the middle of the flip does nothing.
        tapNode(c.disc);
        EXPECT_EQ(count(takeSounds(), "classic_discs2.mp3"), 0);
        advance(0.4);
        EXPECT_TRUE(c.disc->isFrameDisplayed(c.endFrame));
    }

    // Coming back to the main page flips both again, the upper disc's sound first.
    tapNode(menu().settingsButton());
    advance(0.7);
    takeSounds();
    tapNode(menu().backButton());
    // Texts at 0.3 s, the discs fade in over 0.3 s and flip in 0.33 s.
    advance(1.0);
    EXPECT_TRUE(upper->isFrameDisplayed("w2b_010.png"));
    EXPECT_TRUE(lower->isFrameDisplayed("b2w_010.png"));
    std::vector<float> discPitches;
    for (const Sound& sound : takeSounds()) {
        if (sound.file == "classic_discs2.mp3") {
            discPitches.push_back(sound.pitch);
        }
    }
    ASSERT_EQ(discPitches.size(), 2u);
    EXPECT_FLOAT_EQ(discPitches[0], 1.0f);
    EXPECT_FLOAT_EQ(discPitches[1], 1.1f);
}

TEST_F(MenuPages, ModernItemsTurnRedWhileHeldAndBlackHalfASecondAfter) {
    showMainPage(Theme::modern);
    engine::Label* label = menu().menuLabels()[1].get();
    touchDown(label->getPosition());
    step();
    EXPECT_EQ(label->getColor(), engine::Color3B::red());
    // Moving away keeps the press from becoming a tap.
    touchMove(label->getPosition() + engine::Vec2(0, 300));
    touchUp(label->getPosition() + engine::Vec2(0, 300));
    advance(0.4);
    EXPECT_EQ(label->getColor(), engine::Color3B::red());
    advance(0.2);
    EXPECT_EQ(label->getColor(), engine::Color3B::black());
    EXPECT_FALSE(gameShown());
    EXPECT_EQ(MainMenu::getReversiLocation(), reversi_none);
}

}  // namespace
