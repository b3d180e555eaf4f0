#pragma once

#include <functional>

#include <array>
#include <string>
#include <vector>

#include "engine/resources/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/input/Touch.h"
#include "scenes/menu/ReversiGameMode.h"
#include "scenes/menu/SettingsPage.h"
#include "scenes/shared/MessageWindow.h"
#include "widgets/MyLabel.h"
#include "widgets/TextField.h"
#include "widgets/TouchableSprite.h"

class MiniPreview;

// The main menu. It lives for the whole run and keeps the values every other part of the game
// reads: the chosen mode, the theme in use, the menu page shown and the page being left.
//
// Its work is split by concern: the scene and its life (MainMenuLifecycle.cpp), the two
// themes (MainMenuSkins.cpp), page changes (MainMenuPages.cpp), the animated theme switch
// (MainMenuThemeSwitch.cpp), the controls (MainMenuHandlers.cpp), the press feedback
// (MainMenuFeedback.cpp), the message window (MainMenuWindow.cpp) and its messages
// (MainMenuMessages.cpp). The shared values live in MainMenuState.cpp.
class MainMenu : public engine::Layer {
  public:
    // Menu pages of currentLocation.
    static constexpr int menu_main = 0;
    static constexpr int menu_matches = 2;
    static constexpr int menu_themes = 3;
    static constexpr int menu_settings = 4;

    // Theme values of currentSkin.
    static constexpr int skin_modern = 0;
    static constexpr int skin_classic = 1;
    static constexpr int skin_none = 2;

    // Backgrounds carry this tag and survive every theme build.
    static constexpr int backgroundTag = 78;

    // ---- the shared values (MainMenuState.cpp) ----
    // The one menu layer; null before the menu has been built.
    static MainMenu* sharedInstance();

    static reversi_game getReversiLocation();
    static void setReversiLocation(reversi_game location);
    static int getCurrentSkin();
    static int getCurrentLocation();
    static int getPreviousLocation();

    // Written by the menu's theme builds and page changes.
    static void setCurrentSkin(int skin);
    static void setCurrentLocation(int location);
    static void setPreviousLocation(int location);

    // Puts the shared values back to what a freshly built menu holds.
    static void resetSharedState();

    // The tap of the theme in use.
    static void playTapSound();

    // The host's language, by the exact text of "LANGUAGE_ISO".
    static bool isEnglishLanguage();
    static bool isRussianLanguage();

    // The menu exists, is the running scene and shows its main page.
    static bool mapIsVisible();

    // ---- the scene (MainMenuLifecycle.cpp) ----
    // The one menu scene, built on the first call together with the match list and the game
    // scene.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<MainMenu> create();

    // Lets the application reach the menu: the launch screen opens it, and the host's
    // questions (is the main page shown? close the game) are answered. Called once by the
    // program before the engine launches.
    // The launch screen's steps before it builds the menu (LaunchScene::Preparation): read
    // the pictures that the menu and the game scene load in the stored theme on worker
    // threads, then hand them to the device one per step.
    static std::vector<std::function<void()>> picturePreparation();
    static void connectToApplication();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The layer's own touch handlers. No listener is registered for them; the touch-ended
    // handler also runs without a touch when a classic button lets go (buttonTouchCanceled).
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    // Match data from the match service: with data the game scene shows it; without, the
    // list opens the match that was just created.
    static void reversiSendData(const char* data);

    // ---- controls (MainMenuHandlers.cpp) ----
    void onePlayerPressed();
    void twoPlayersPressed();
    void internetGamePressed();
    void menuPressed();
    void extrasPressed();
    // The gear of the main page: opens the settings page.
    void settingsPressed();
    // The theme row of the settings page: the theme page, with the back control where it is.
    void openThemesFromSettings();
    void gameCenterPressed();
    void aboutPressed();
    void facebookPressed();
    void twitterPressed();
    void goToTallowby();
    void promo1Pressed();
    void promo2Pressed();
    void promo3Pressed();
    void promo4Pressed();
    void promo5Pressed();
    void destroyTap(engine::Sprite* sprite);
    void haveNewEvents();
    void loadMatches();

    // ---- buttons and pages (MainMenuPages.cpp) ----
    void lockButtons();
    void unlockButtons();
    void pressentInMenu();
    void changeMenuLabels();
    void fadeOutLabels();
    void fadeOutInLabels(float delay);
    void fadeInLabels();
    void hideHeader(float duration);
    void showHeader(float duration);
    void rotateChip(engine::Node* disc);
    // The classic discs stop and turn transparent while a game opens over the menu.
    void hideDiscs();

    // ---- press feedback (MainMenuFeedback.cpp) ----
    void buttonTouchBegan(engine::Node* node);
    void buttonTouchEnded(engine::Node* label);
    void buttonTouchCanceled();

    // ---- themes (MainMenuSkins.cpp, MainMenuThemeSwitch.cpp) ----
    void initLabels();
    void setIOS7Skin();
    void setClassicSkin();
    void removeChildrens();
    void goToIOS7Skin();
    void goToClassicSkin();
    void animateSwitchToModern();
    void animateSwitchToClassic();

    // ---- the message window (MainMenuWindow.cpp) ----
    // Builds the window on first use, then refills and lays it out; null texts hide their
    // element. It is not shown.
    void initMessageWindowGraphic(bool firstBackground, bool oneButton, const std::string* title,
                                  const std::string* text, const std::string* caption1,
                                  const std::string* caption2);
    void showWindow(TouchableSprite* window, float delay);
    void closeWindow(TouchableSprite* window);
    // Both window buttons do nothing from now on (a game is being opened).
    void disarmWindowButtons();

    // ---- messages (MainMenuMessages.cpp) ----
    void showNewGameOrContinueOldMessage(TouchableSprite* itemButton);
    void showShareMessage();
    // The match list's messages about a match tile: an invitation to accept or decline, and
    // the confirmations of quitting a running match or removing an ended one.
    void showInviteMessage(MiniPreview* preview);
    void showQuitGameMessage(MiniPreview* preview);
    void showRemoveGameMessage(MiniPreview* preview);

    // ---- online matches (MainMenuOnline.cpp) ----
    // The online entry of the main page: the match page slides in.
    void onlinePressed();
    // A short line on the match page; a lasting one stays until the page is left or another
    // line takes its place, the others fade after a few seconds.
    void showMatchNotice(const std::string& text, bool lasting);
    // A passing notice of why a request failed, by its string-table key (an unknown key says
    // that something went wrong).
    void showMatchProblem(const std::string& reasonKey);
    // The windows of the online service. The name prompt says what was wrong with the last
    // name when given a reason (a string-table key).
    void showNamePrompt(const std::string& problemKey = {});
    void showNewGameChoices();
    void showInviteByName(const std::string& problemKey = {});
    // With an empty link the window waits for it.
    void showInvitationLink(const std::string& link);
    // Closes the online window shown, if one is (the answer came).
    void closeOnlineWindow();
    // Which online window is showing.
    enum class OnlineWindow { none, name, choices, invite, link };
    OnlineWindow onlineWindow() const;
    TextField* windowTextField() const { return windowField_.get(); }
    TouchableSprite* onlineButton() const { return onlineButton_.get(); }
    engine::Label* matchNotice() const { return matchNotice_.get(); }
    TouchableSprite* windowChoice(std::size_t index) const;

    // ---- what the rest of the game and the tests read ----
    const std::vector<engine::RefPtr<TouchableSprite>>& menuButtons() const { return menuButtons_; }
    const std::vector<engine::RefPtr<engine::Label>>& menuLabels() const { return menuLabels_; }
    engine::Label* titleLabel() const { return titleLabel_.get(); }
    engine::Label* classicThemeLabel() const { return classicThemeLabel_.get(); }
    engine::Label* modernThemeLabel() const { return modernThemeLabel_.get(); }
    engine::Label* backLabel() const { return backLabel_.get(); }
    TouchableSprite* header() const { return header_.get(); }
    TouchableSprite* bottomPanel() const { return bottomPanel_.get(); }
    TouchableSprite* backButton() const { return backButton_.get(); }
    TouchableSprite* leaderboardButton() const { return leaderboardButton_.get(); }
    TouchableSprite* classicThemeButton() const { return classicThemeButton_.get(); }
    TouchableSprite* modernThemeButton() const { return modernThemeButton_.get(); }
    TouchableSprite* upperDisc() const { return upperDisc_.get(); }
    TouchableSprite* lowerDisc() const { return lowerDisc_.get(); }
    TouchableSprite* settingsButton() const { return settingsButton_.get(); }
    SettingsPage* settingsPage() const { return settingsPage_.get(); }
    engine::LayerColor* dimLayer() const { return dimLayer_.get(); }
    TouchableSprite* messageWindow() const { return messageWindow_.window(); }
    engine::Label* windowTitle() const { return messageWindow_.title(); }
    MyLabel* windowText() const { return messageWindow_.text(); }
    engine::Label* windowCaption1() const { return messageWindow_.caption1(); }
    engine::Label* windowCaption2() const { return messageWindow_.caption2(); }
    TouchableSprite* windowButton1() const { return messageWindow_.button1(); }
    TouchableSprite* windowButton2() const { return messageWindow_.button2(); }
    // The window is open: at least half visible, so that it takes touches.
    bool windowIsOpen() const;
    // The window has been opened and not closed since, popping in or open.
    bool windowIsShowing() const { return messageWindow_.isShowing(); }

    // Made by create(); the one menu lives in the scene of scene().
    MainMenu();

  protected:
    ~MainMenu() override;

    // Called by the menu when it builds its scene graph.
    static void setSharedInstance(MainMenu* menu, engine::RefPtr<engine::Scene> scene);

    static engine::RefPtr<engine::Scene> m_sharedScene;
    static MainMenu* m_sharedMainMenu;

  private:
    // Which way a theme switch goes.
    enum class Theme { modern, classic };

    // Skins.
    void buildSkin(Theme theme);
    void showBackground(Theme theme);
    void swapAtlases(Theme theme);
    void makeDimLayer();
    void makeHeader(Theme theme);
    void makeItemButtons(Theme theme);
    void makeBottomPanel(Theme theme);
    void makeThemeButtons(Theme theme);
    void makeSettingsControls(Theme theme);
    void makeOnlineControls(bool classic);
    // The controls in the top corners of the main page, which fade with its items.
    std::vector<engine::Node*> cornerControls() const;
    void placeCaptions();
    void styleKeptLabels(Theme theme);
    void makeClassicExtras();
    void showThemePageOfNewSkin(Theme theme);
    void showMainPageOfNewSkin(Theme theme);
    void reskinOthers(Theme theme);
    // The partner of item i that fades with its label: the classic button or the modern
    // separator.
    engine::Node* itemPartner(std::size_t index) const;

    // Pages.
    engine::Vec2 backPositionOnThemePage() const;
    // Puts the back label and the back button back in their places on the bottom panel.
    void restoreBackControls();
    // Converts a point of the layer into the bottom panel's own coordinates.
    engine::Vec2 layerPointInPanel(engine::Vec2 point) const;
    void placeTitle(float fontSize, float above);
    void startDiscFlips(bool fadeIn);
    void fadeThemePage(bool in);
    void fadeSettingsPage(bool in);

    // Theme switch.
    void buildThemePreview(Theme target, engine::Vec2 pictureCentre, engine::Size pictureSize);
    // A theme picture switches only on the theme page, and one switch at a time.
    bool themePictureTakesTap() const;
    // From the tap on the other theme's picture until the new theme is built.
    bool themeSwitchRunning_ = false;

    // Window.
    MessageWindow::Variant messageWindowVariant();
    void createWindowExtras(TouchableSprite* window, engine::Size size, bool classic);
    void hideWindowExtras(engine::Size size, bool classic);

    // Online windows.
    void createOnlineWindowParts(TouchableSprite* window, engine::Size size, bool classic);
    void hideOnlineWindowParts();
    void forgetOnlineWindowParts();
    // The field under the body text, for a name.
    void showWindowField(const std::string& hint, const std::function<void(const std::string&)>& submit);
    void styleFieldWindow();
    void submitName(const std::string& name);
    void submitInvitation(const std::string& name);
    void copyInvitationLink();

    // Messages.
    void styleMessageTexts(float modernTextAbove, float classicTextAbove);
    void showConfirmation(MiniPreview* preview, const char* titleKey, bool remove);

    // Starting a mode from the main page.
    void startMode(reversi_game mode, std::size_t itemIndex);
    // An item press, or the back control, that comes while the menu is changing under it does
    // nothing: while a theme switch runs, a message window is showing or a game is starting.
    bool ignoresItemPress() const;

    engine::Size winSize_;
    engine::Vec2 winCenter_;

    std::vector<engine::RefPtr<TouchableSprite>> menuButtons_;
    std::vector<engine::RefPtr<engine::Label>> menuLabels_;
    engine::RefPtr<engine::Label> titleLabel_;
    engine::RefPtr<engine::Label> classicThemeLabel_;
    engine::RefPtr<engine::Label> modernThemeLabel_;

    engine::RefPtr<TouchableSprite> header_;
    engine::RefPtr<TouchableSprite> bottomPanel_;
    engine::RefPtr<engine::Label> backLabel_;
    engine::RefPtr<TouchableSprite> backButton_;
    engine::RefPtr<TouchableSprite> leaderboardButton_;
    engine::RefPtr<TouchableSprite> classicThemeButton_;
    engine::RefPtr<TouchableSprite> modernThemeButton_;
    std::vector<engine::RefPtr<engine::Sprite>> itemSeparators_;
    engine::RefPtr<engine::Sprite> themePageSeparator_;
    engine::RefPtr<TouchableSprite> settingsButton_;
    engine::RefPtr<SettingsPage> settingsPage_;

    engine::RefPtr<engine::LayerColor> modernBackground_;
    engine::RefPtr<engine::Sprite> classicBackground_;
    engine::RefPtr<engine::LayerColor> dimLayer_;
    engine::RefPtr<engine::LayerColor> themePreview_;

    engine::RefPtr<engine::Sprite> bigButtonHighlight_;
    engine::RefPtr<engine::Sprite> smallButtonHighlight_;
    engine::RefPtr<TouchableSprite> upperDisc_;
    engine::RefPtr<TouchableSprite> lowerDisc_;
    engine::RefPtr<engine::Animation> blackToWhiteAnimation_;
    engine::RefPtr<engine::Animation> whiteToBlackAnimation_;

    // The message window, built on first use and refilled for every message.
    MessageWindow messageWindow_{messageWindowVariant()};
    engine::RefPtr<TouchableSprite> logoButton_;
    std::array<engine::RefPtr<TouchableSprite>, 4> promoButtons_{};
    engine::RefPtr<TouchableSprite> facebookButton_;
    engine::RefPtr<TouchableSprite> twitterButton_;

    // Online matches.
    engine::RefPtr<TouchableSprite> onlineButton_;
    engine::RefPtr<engine::Label> onlineLabel_;
    engine::RefPtr<engine::Label> matchNotice_;
    engine::RefPtr<TextField> windowField_;
    struct WindowChoice {
        engine::RefPtr<TouchableSprite> button;
        engine::RefPtr<engine::Label> label;
        engine::RefPtr<engine::Sprite> separator;
    };
    std::array<WindowChoice, 3> windowChoices_{};
    OnlineWindow onlineWindow_ = OnlineWindow::none;
    std::string invitationLink_;
};
