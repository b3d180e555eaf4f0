#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/input/Touch.h"
#include "engine/base/Vec2.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/ScrollFling.h"
#include "widgets/TouchableSprite.h"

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
    // A game has been asked for and the menu is waiting to open it.
    bool isStartingGame() const;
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
    // Orders what is due and culls the tiles off the screen before they are drawn.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    // ==== the list of matches ====
    // Tiles (RollMenuTiles.cpp): the new-game tile first, then the matches, newest first.
    static constexpr float tileStep = 159.0f;  // a tile of 144 and a gap of 15
    // In the order shown, every tile in its place (a sort that was due runs first).
    const std::vector<engine::RefPtr<MiniPreview>>& getTiles();
    float getMaxScroll() const { return maxScroll_; }
    // Orders the tiles newest first, unless a finger or a transition holds the list: then the
    // sort waits (sortPending). Arrivals in a row are ordered together, once, before the list
    // is next drawn, touched or read.
    void sortMatches();
    void checkSort();
    int getActiveGamesCount() const;

    // Match service callbacks (RollMenuTiles.cpp).
    void dataRefreshed(const char* matchId);
    void setEnemyNameForMatch(const char* matchId, const char* name);
    void dataLoaded();
    void loadMatchesAgain();

    // Into and out of a match (RollMenuZoom.cpp).
    void scaleInToMatch(MiniPreview* tile);
    void openMatch(MiniPreview* tile);

    // Removing, quitting and answering matches (RollMenuDelete.cpp).
    void deleteButtonPressed();
    void quitGame(MiniPreview* tile);
    void removeGame(MiniPreview* tile);
    // The service no longer lists the match (removed on another device): its tile goes.
    void matchRemoved(const char* matchId);
    void acceptInvitation(MiniPreview* tile);
    void declineInvitation(MiniPreview* tile);

    // Touches (RollMenuTouch.cpp).
    void enableTouch();
    void disableTouch();
    void stopMoving();
    void bounceToPosition(engine::Vec2 position);
    // Milliseconds of the clock that times strokes.
    double getTimeTick() const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    // Also run without a touch (null) when the delete panel must slide away.
    void onTouchEnded(engine::Touch* touch);
    void onTouchCancelled(engine::Touch* touch);

    // What the list shows, for the menu and the tests.
    bool isTouchEnabled() const { return static_cast<bool>(touchListener_); }
    bool isTouching() const { return touching_; }
    bool isZoomed() const { return zoomed_; }
    bool isSortPending() const { return sortPending_; }
    MiniPreview* getSelectedTile() const { return selectedTile_.get(); }
    engine::Sprite* getHighlight() const { return highlight_.get(); }
    engine::Node* getDeletePanel() const { return deletePanel_.get(); }
    engine::Label* getDeleteLabel() const { return deleteLabel_.get(); }
    TouchableSprite* getDeleteButton() const { return deleteButton_.get(); }

    // Made by sharedInstance().
    RollMenu();

  protected:
    ~RollMenu() override;

  private:
    // Both ways into a game; a new game first clears the saved one.
    void startGame(bool closeWindow, bool fromTheStart);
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

    // ==== the list of matches: state ====
    // Tiles (RollMenuTiles.cpp).
    void createNewGameTile();
    // Takes a match tile out of the list and closes the gap.
    void dropTile(const engine::RefPtr<MiniPreview>& tile);
    // Runs the sort that is due: the tiles that arrived or changed since the last one take
    // their places among the others, and every tile is placed below the one before it.
    void settleOrder();
    // A stroke or a transition begins: what was due is ordered first, later sorts wait.
    void holdOrder();
    void computeMaxScroll();
    // Tiles wholly off the screen are neither drawn nor touched.
    void cullTiles();
    void restyleTiles(bool classic);
    engine::Vec2 tilePosition(std::size_t index) const;
    // The tile under a point at this height of the view (y down), or -1.
    int tileIndexAtViewY(float viewY) const;
    // Touches (RollMenuTouch.cpp).
    void placeHighlightOver(MiniPreview* tile);
    void hideHighlight();
    void runMoves(const std::vector<ScrollFling::Move>& moves);
    void fling(float endViewY);
    void settleIntoRange();
    bool gameSceneIsRunning() const;
    // Delete panel (RollMenuDelete.cpp).
    void rebuildDeletePanel(bool classic);
    void setDeleteLabelFor(MiniPreview* tile);
    void slideDeletePanelAway();
    void closeMessageWindow();
    // Zoom (RollMenuZoom.cpp): the way back out of a match, called by scaleOutToMatch.
    void zoomOutOfMatch();

    std::vector<engine::RefPtr<MiniPreview>> tiles_;
    // The match tiles by identifier, for the service's calls.
    std::unordered_map<std::string, MiniPreview*> tilesById_;
    // The tiles not culled at the last look at the screen.
    std::vector<engine::RefPtr<MiniPreview>> shownTiles_;
    // Match tiles that arrived or were refreshed since the last sort.
    std::unordered_set<const MiniPreview*> unsorted_;
    // A sort was asked for while the list may move; it runs at the latest before the list is
    // next drawn, touched or read.
    bool orderDue_ = false;
    float maxScroll_ = 0;

    // The stroke under way: where and when it started (restarted when the finger turns), the
    // last vertical step, and the tile it began on.
    float startY_ = 0;
    double touchTime_ = 0;
    int lastDeltaY_ = 0;
    int touchedIndex_ = -1;
    int swipeIndex_ = -1;
    engine::RefPtr<MiniPreview> selectedTile_;

    bool sortPending_ = false;
    // The next touch, or the delete button, closes the pulled-out delete panel.
    bool closeDelete_ = false;
    // A scroll is under way (set from the second step of a scroll until its glide ends).
    bool moving_ = false;
    bool zoomed_ = false;

    // The tile last zoomed into, refreshed when the player comes back.
    engine::RefPtr<MiniPreview> refreshTile_;
    // Waits off the right edge until a swipe pulls it in.
    engine::RefPtr<engine::Node> deletePanel_;
    engine::RefPtr<TouchableSprite> deleteButton_;
    engine::RefPtr<engine::Label> deleteLabel_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
