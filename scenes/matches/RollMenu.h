#pragma once

#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

// The match list of the main menu and the one gateway into the game scene: every game, in
// every mode, is opened through createNewGame / continueOldGame, and a game that is left comes
// back through scaleOutToMatch. One instance lives on the menu layer for the whole run,
// hidden until the match page shows it.
class RollMenu : public engine::Layer {
  public:
    // The list, made on first use and added to the main menu's layer.
    static RollMenu* sharedInstance();
    // The list when it has been made, else null; never makes it.
    static RollMenu* existingInstance();

    // ---- the game start and return path (RollMenuStartPath.cpp) ----
    // Clears the saved game of the chosen mode and opens a new one; with closeWindow the
    // menu's message window closes first.
    void createNewGame(bool closeWindow);
    // Opens the saved game of the chosen mode.
    void continueOldGame(bool closeWindow);
    // Shows the game scene (unless it runs already) and hands it the mode's record.
    void openReversiGame();
    // Brings the menu's page back after a game.
    void scaleOutToMatch();

    // How long the menu waits before the game scene replaces it: the leave transition, or
    // the closing of the message window.
    static constexpr float openDelay = 0.35f;
    static constexpr float openDelayAfterWindow = 0.4f;

    // ---- showing and hiding, themes (RollMenu.cpp) ----
    void fadeIn(float delay);
    void fadeOut(float delay);
    void setClassicSkin();
    void setIOS7Skin();
    // The match service made a new match: the list opens it.
    void newGameCreated();

    bool init() override;

  protected:
    RollMenu();
    ~RollMenu() override;

  private:
    // Leaves the menu for the game after the transition (and the window) have had their time.
    void openAfter(float seconds);
    // The cover of the theme in use, which fades over the list as it shows and hides.
    engine::Node* themeCover() const;
    void placeCover(engine::Node* cover);
    void replaceHighlight(bool classic);

    float windowWidth_ = 0;
    float windowHeight_ = 0;
    float centreX_ = 0;
    float centreY_ = 0;

    // Set while a stroke or a transition is under way.
    bool touching_ = false;
    bool scrolling_ = false;
    bool swiping_ = false;

    // Covers the list while the menu zooms into a match.
    engine::RefPtr<engine::LayerColor> zoomCover_;
    // Cover of the modern theme.
    engine::RefPtr<engine::LayerColor> fadeCover_;
    // Cover of the classic theme.
    engine::RefPtr<engine::Sprite> classicBackground_;
    // Lights the tile under a finger.
    engine::RefPtr<engine::Sprite> highlight_;
    // Carries the list's delayed steps; never shown.
    engine::RefPtr<engine::Sprite> carrier_;
};
