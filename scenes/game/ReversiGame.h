#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/BoardPresenter.h"
#include "engine/base/Color3B.h"
#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Animation.h"
#include "engine/resources/Texture2D.h"
#include "scenes/game/NameHalo.h"
#include "scenes/shared/MessageWindow.h"
#include "widgets/MyLabel.h"
#include "widgets/TouchableSprite.h"

// The layer that shows and runs every game, alone in a scene of its own. There is one for the
// whole run: games are swapped in and out of it by replaying their records. Its work is split
// by concern: lifecycle (ReversiGameLifecycle.cpp), the turn flow and the computer's turn
// (ReversiGameTurnFlow.cpp, ReversiGameCpuTurn.cpp), records (ReversiGameRecords.cpp), the
// board view (ReversiGameBoardView.cpp), the players panel (ReversiGamePanel.cpp), the message
// windows (ReversiGameWindows.cpp), the two themes (ReversiGameSkins.cpp) and the lesson
// (ReversiGameLessonTurns.cpp), the cues of whose turn it is and what just happened
// (ReversiGameCues.cpp) and the keyboard (ReversiGameKeyboard.cpp).
class ReversiGame : public engine::Layer, private reversi::BoardPresenter {
  public:
    // Theme values of `skin`.
    static constexpr int skin_modern = 0;
    static constexpr int skin_classic = 1;
    static constexpr int skin_none = 2;

    // Tags the other parts of the program look for.
    static constexpr int menuButtonTag = 662;
    static constexpr int tapTag = 174;
    static constexpr int indicatorSettleTag = 1289;
    // The indicator's spin and settling turn.
    static constexpr int indicatorTurnTag = 1288;

    // ---- lifecycle ----
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<ReversiGame> create();
    static engine::Scene* getSharedScene();
    static ReversiGame* sharedInstance();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void menuPressed(bool fromWindow);
    static void goToMainMenu();
    void removeChildrens();

    // What brings the main menu back when a game is left; the menu installs it when it is
    // built. Without it leaving a game only logs.
    static void setMainMenuOpener(std::function<void()> opener);

    // ---- records ----
    static void setCurrentData(const char* record);
    // The next record handed to setCurrentData is replayed from the starting position, not
    // applied as one more move: a match whose record the service replaced.
    void requestFullReplay() { fullReplay_ = true; }
    void undoPressed();
    void createNewGame();

    // ---- turn flow ----
    void startYourTurn();
    // The turn itself, without the cues that follow it.
    void startTurn();
    // The work of dataSendedSuccessful on this scene.
    void applyMoveByte(char move);
    void setVariant();
    static void dataSendedSuccessful(char move);
    void sendCpuData();
    static void refreshScore();
    static void dataSendedWithError();
    void chooseBlackTurn();
    void chooseWhiteTurn();
    void noTurnsOkPressed();
    void startCpuTurn();

    // ---- lesson ----
    void startLessonYourTurn();
    void startLessonCpuTurn();
    void showEndLessonMessage();

    // ---- board view ----
    void playEffectAfterDelay(const std::string& value);
    void showTap(const engine::Touch* touch);
    void destroyTap(engine::Node* tap);
    float getRotateAngle();
    void rotationEnded();
    void buttonTouchBegan(engine::Node* node);
    void buttonTouchEnded(engine::Node* label);
    void buttonTouchCanceled();
    void newStaticGame();
    void clearTurn();
    float newTurn(int x, int y, bool animate);
    void fillVariantArr();

    // ---- players panel ----
    // False (logged) when a font of the panel cannot be loaded.
    bool initLabels();
    void setScoreData();
    void setRedTurn();
    void setBlueTurn();
    void setPlayerData();
    void fadeIn();
    void fadeOut();
    void receiveMyPhoto(engine::RefPtr<engine::Texture2D> texture);
    void receiveEnemyPhoto(engine::RefPtr<engine::Texture2D> texture);
    void receiveEnemyName(const char* name);
    void setMessageScoreData();

    // ---- message windows ----
    void initMessageWindowGraphic(bool firstBackground, bool oneButton, const std::string* title,
                                  const std::string* text, const std::string* caption1,
                                  const std::string* caption2);
    void showWindow(TouchableSprite* window, float delay, bool withSound);
    void closeWindow(TouchableSprite* window);
    void quickCloseWindow(TouchableSprite* window);
    void showChooseMessage();
    void showNoTurnsMessage();
    void showOpponentQuitMessage();
    void showWin();
    static void enemyQuitFromGame();

    // ---- themes ----
    static void setClassicSkin();
    static void setIOS7Skin();

    // ---- what a player or a test can read ----
    const reversi::Board& board() const { return board_; }
    int skin() const { return skin_; }
    int cpuLevel() const { return cpuLevel_; }
    bool yourTurn() const { return yourTurn_; }
    bool inputEnabled() const { return inputEnabled_; }
    bool moveInProgress() const { return moveInProgress_; }
    bool gameOver() const { return gameOver_; }
    bool choiceOpen() const { return choiceOpen_; }
    bool resultShown() const { return resultShown_; }
    const std::string& currentRecord() const { return currentRecord_; }
    int boardLeft() const { return boardLeft_; }
    int boardTop() const { return boardTop_; }
    int boardTopBase() const { return boardTopBase_; }
    engine::Label* scoreIndicator() const { return scoreIndicator_.get(); }
    engine::Label* myScore() const { return myScore_.get(); }
    engine::Label* enemyScore() const { return enemyScore_.get(); }
    engine::Label* myNameLabel() const { return myNameLabel_.get(); }
    engine::Label* enemyNameLabel() const { return enemyNameLabel_.get(); }
    NameHalo* nameHalo(bool mine) const { return (mine ? myNameHalo_ : enemyNameHalo_).get(); }
    engine::Label* undoCaption() const { return undoCaption_.get(); }
    engine::Label* menuCaption() const { return menuCaption_.get(); }
    TouchableSprite* messageWindow() const { return messageWindow_.window(); }
    TouchableSprite* windowButton(int index) const { return messageWindow_.button(index); }
    engine::Label* windowTitle() const { return messageWindow_.title(); }
    engine::Sprite* cellDisc(int cell) const;
    engine::Sprite* moveMarker(int cell) const;
    engine::EventListenerTouchOneByOne* touchListener() const { return touchListener_.get(); }
    // The flip sequence that turns a disc to black (true) or to white (false).
    engine::Animation* flipAnimation(bool toBlack) const {
        return toBlack ? whiteToBlackAnimation_.get() : blackToWhiteAnimation_.get();
    }
    engine::Sprite* myPhoto() const { return myPhoto_.get(); }
    TouchableSprite* menuButton() const { return menuButton_.get(); }
    MyLabel* lessonLabel() const { return lessonLabel_.get(); }
    // The hint the lesson shows or is bringing in; empty once it has been faded away.
    const std::string& lessonText() const { return lessonText_; }
    engine::Sprite* lessonFinger() const { return lessonFinger_.get(); }
    engine::Sprite* buttonHighlight() const { return buttonHighlight_.get(); }
    TouchableSprite* undoButton() const { return undoButton_.get(); }

    // ---- cues: whose turn, the last move, passes; the player's settings ----
    // The cell of the last placed disc, -1 before the first move of a game.
    int lastMove() const { return lastMove_; }
    // The last-move mark, shown on lastMove() while the setting is on.
    engine::DrawNode* lastMoveMark() const { return lastMoveMark_.get(); }
    // The status line under the board; statusText() is what it says, empty when blank.
    engine::Label* statusLine() const { return statusLine_.get(); }
    const std::string& statusText() const { return statusText_; }
    // The keyboard's cursor cell, -1 while it is not shown.
    int cursor() const { return cursorShown_ ? cursor_ : -1; }
    // The window button the keyboard has chosen (1 or 2), 0 for none.
    int focusedWindowButton() const { return focusedButton_; }
    // How long the turn's delays and flips take against the documented timings: 1 at the
    // normal pace, 0.5 at the fast one.
    float pace() const { return pace_; }
    // The opacity of a lit side in the panel and of the side waiting for its turn.
    static constexpr std::uint8_t litOpacity = 255;
    static constexpr std::uint8_t dimOpacity = 90;
    // Runs a key press as the desktop window delivers it; true when the game used the key.
    bool onKeyPressed(const std::string& keyName);

    ReversiGame();

  protected:
    ~ReversiGame() override;

  private:
    // BoardPresenter: how the rules' changes look on this board.
    void applyColourLook(int cell, bool black) override;
    void showStartPosition(const reversi::CellList<64>& discs) override;
    void presentPlacedDisc(int cell, reversi::DiscPlacement placement) override;
    float presentFlip(int cell, int k, bool moverBlack) override;
    void presentGameOver(float afterSeconds) override;

    // Runs a turn-flow step after a delay, unless a game has been (re)opened meanwhile.
    void runTurnStep(float delay, std::function<void()> step);
    // Drops every pending step and animation of the previous game before a board is rebuilt.
    void dropPendingSteps();
    // Stores the move byte under the record of the current mode.
    void recordMove(char move);
    void clearRecord();
    std::string recordOfMode() const;
    int levelForMode(int currentLevel) const;
    bool localPlayerIsBlack() const;
    bool yoursForPanel() const;
    void startIndicatorSpin();
    void stopIndicatorMotion();
    void retireMarkers(bool moverBlack);
    // One-player games: stores the move that ends the game together with the level the game
    // leads to; the counts are those after the move.
    void recordEndingMove(char move, int playerDiscs, int computerDiscs);
    // One-player games: the level of the finished game on show is stored and its record and
    // note cleared.
    void settleFinishedGame();
    // Before a game is opened: completes what the end of a one-player game left unstored when
    // the process ended. True when the one-player record gained its ending move.
    bool recoverLevelChange();
    // A game found over when a turn starts (opened from a record that holds its ending move).
    void finishGameFoundOver();
    bool onBoardTouchBegan(engine::Touch* touch);
    void onBoardTouchEnded(engine::Touch* touch);
    void applyPlayerMove(int x, int y);
    void showMarker(int cell, bool lesson);
    void disarmWindowButtons();
    void disableWindowButtons();
    // The panel's menu and undo buttons take touches (the menu button never in a lesson).
    void setPanelButtons(bool menuOn, bool undoOn);
    bool windowIsOpen() const;
    void styleWindowTexts(float bodyRaise);
    void showPanelForLocalColour(bool localPlaysBlack);
    MessageWindow::Variant messageWindowVariant();
    void createWindowScores(TouchableSprite* window, engine::Size size, bool classic);
    void showLessonText(const char* key);
    void fadeLessonTextAway();
    // At once, for a game opened anew: a hint of an earlier lesson never shows in it.
    void hideLessonText();
    void applySkin(int skin);
    void buildBoardSprites();
    void buildClassicSkin();
    void buildModernSkin();
    void buildSkinButtons();
    void receivePhoto(engine::RefPtr<engine::Texture2D> texture, bool mine);
    // The rims follow the names' texts and colours; call after either changes.
    void refreshNameHalos();
    // The menu and undo captions in the host's language, each with a touch area over its word.
    void refreshPanelCaptions();
    engine::Color3B colourOfSide(bool black) const;

    // Cues (ReversiGameCues.cpp).
    float paced(float seconds) const { return seconds * pace_; }
    void readSettings();
    // Brings every cue in line with the game as it stands: call after its turn changes.
    void refreshCues();
    void refreshTurnMark();
    void refreshStatusLine();
    void refreshLastMoveMark();
    // The disc just placed on `cell` takes the mark, once it has popped up when `popping`.
    void markPlacedDisc(int cell, bool popping);
    // The classic flip sequence toward a colour, at the pace in force.
    engine::Animation* classicFlip(bool toBlack);
    void refreshCursor();
    // The opacity a panel node takes for the turn mark (lit, or dimmed while the other side
    // moves).
    std::uint8_t turnMarkOpacity(const engine::Node* node) const;
    // The side that passed, told on the status line until the next disc is placed.
    void noticePass(bool passerYours, bool passerBlack);
    void buildCueNodes();
    bool lessonTaughtEnough() const;
    // Nobody is to move: the game is over, a colour is being chosen, the lesson has ended.
    bool noTurnUnderWay() const;
    // The board takes a move of the player now (or, with two players, of the side to move).
    bool boardTakesMove() const;
    // The distinct cells the side to move may play, each turning a disc.
    std::vector<int> playableCells() const;

    // Keyboard (ReversiGameKeyboard.cpp).
    bool windowKey(const std::string& keyName);
    void moveCursor(int dx, int dy);
    void focusWindowButton(int index);
    // Presses a control as a finger would: down and up on its centre.
    void pressAsTouch(const engine::Node* node);
    void registerKeyListener();
    void removeKeyListener();

    static engine::RefPtr<engine::Scene> m_sharedScene;
    static ReversiGame* m_sharedGame;
    static int discSoundCount;
    static std::function<void()> mainMenuOpener;

    reversi::Board board_;

    // Per cell, indexed by cell index.
    std::array<engine::RefPtr<engine::Sprite>, 64> cellDiscs_{};
    std::array<engine::RefPtr<engine::Sprite>, 64> moveMarkers_{};
    std::array<engine::RefPtr<engine::Sprite>, 64> flipOverlays_{};

    // Turn state.
    bool yourTurn_ = false;
    bool inputEnabled_ = false;
    bool moveInProgress_ = false;
    bool gameOver_ = false;
    bool choiceOpen_ = false;
    bool fullReplay_ = false;
    bool resultShown_ = false;
    bool quietClose_ = false;
    // The player has pressed a menu button and the game fades out.
    bool leaving_ = false;
    char pendingCpuMove_ = 0;
    int cpuLevel_ = 0;
    // Counts the games opened in this scene; a delayed step of an earlier one does nothing.
    unsigned gameGeneration_ = 0;
    std::string currentRecord_;

    // Layout, in design points.
    float windowWidth_ = 0.0f;
    float windowHeight_ = 0.0f;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    int boardLeft_ = 0;
    int boardTopBase_ = 0;
    int boardTop_ = 0;

    // Theme.
    int skin_ = skin_none;
    engine::Color3B blackColor_{0, 0, 0};
    engine::Color3B whiteColor_{255, 255, 255};

    // Panel.
    engine::RefPtr<engine::Label> scoreIndicator_;
    engine::RefPtr<engine::Label> myScore_;
    engine::RefPtr<engine::Label> enemyScore_;
    engine::RefPtr<engine::Label> myNameLabel_;
    engine::RefPtr<engine::Label> enemyNameLabel_;
    engine::RefPtr<NameHalo> myNameHalo_;
    engine::RefPtr<NameHalo> enemyNameHalo_;
    engine::RefPtr<engine::Label> menuCaption_;
    engine::RefPtr<engine::Label> undoCaption_;
    engine::RefPtr<MyLabel> lessonLabel_;
    std::string lessonText_;
    engine::RefPtr<engine::Sprite> myAvatarMask_;
    engine::RefPtr<engine::Sprite> enemyAvatarMask_;
    engine::RefPtr<engine::Sprite> myAnonymousAvatar_;
    engine::RefPtr<engine::Sprite> enemyAnonymousAvatar_;
    engine::RefPtr<engine::Sprite> cpuAvatar_;
    engine::RefPtr<engine::Sprite> myPhoto_;
    engine::RefPtr<engine::Sprite> enemyPhoto_;
    engine::RefPtr<engine::Sprite> blackDiscIcon_;
    engine::RefPtr<engine::Sprite> whiteDiscIcon_;

    // Theme pictures.
    engine::RefPtr<engine::Sprite> boardPicture_;
    engine::RefPtr<engine::Sprite> classicBackground_;
    engine::RefPtr<engine::Sprite> classicCover_;
    engine::RefPtr<engine::LayerColor> modernBackground_;
    engine::RefPtr<engine::LayerColor> modernCover_;
    engine::RefPtr<engine::LayerColor> windowDimmer_;
    engine::RefPtr<engine::Sprite> buttonHighlight_;
    engine::RefPtr<engine::Sprite> lessonFinger_;
    engine::RefPtr<TouchableSprite> menuButton_;
    engine::RefPtr<TouchableSprite> undoButton_;
    engine::RefPtr<engine::Animation> blackToWhiteAnimation_;
    engine::RefPtr<engine::Animation> whiteToBlackAnimation_;

    // The message window, built on first use and refilled for every message.
    MessageWindow messageWindow_{messageWindowVariant()};
    engine::RefPtr<engine::Label> scoreLeftLabel_;
    engine::RefPtr<engine::Label> scoreSignLabel_;
    engine::RefPtr<engine::Label> scoreRightLabel_;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;

    // Cues.
    enum class WindowKind { none, choice, noTurns, opponentQuit, result, lessonEnd };
    WindowKind windowKind_ = WindowKind::none;
    float pace_ = 1.0f;
    bool hintsShown_ = true;
    bool lastMoveMarkShown_ = true;
    int settingsListener_ = -1;
    int lastMove_ = -1;
    std::string passNoticeKey_;
    std::string statusKey_;
    std::string statusText_;
    engine::RefPtr<engine::Label> statusLine_;
    engine::RefPtr<engine::DrawNode> lastMoveMark_;
    engine::RefPtr<engine::DrawNode> cursorFrame_;
    engine::RefPtr<engine::DrawNode> buttonFocus_;
    int cursor_ = -1;
    bool cursorShown_ = false;
    // The keyboard has moved the cursor in this game: it follows the player's turns.
    bool keyboardUsed_ = false;
    // A new game waits for the player's colour: no turn is under way yet.
    bool colourChoicePending_ = false;
    int focusedButton_ = 0;
    engine::RefPtr<engine::Animation> fastBlackToWhiteAnimation_;
    engine::RefPtr<engine::Animation> fastWhiteToBlackAnimation_;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
};
