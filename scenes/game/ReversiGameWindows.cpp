// The game scene's messages in the shared message window: the game's variant of the window,
// the final score it adds, and the choice, no-move, opponent-quit and result messages.
#include <cstdio>
#include <string>

#include "app/Localization.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

namespace {

// Joins localized texts through a literal format; a text is never a format itself.
std::string withExclamation(const std::string& text) {
    // The buffer holds 511 bytes and the terminator; snprintf cuts a longer text there, so the
    // mark at the end is the first thing lost.
    char joined[512];
    std::snprintf(joined, sizeof joined, "%s!", text.c_str());
    return joined;
}

// Puts a player's name before the winning phrase for games without a computer opponent. The same
// 511-byte limit applies to both texts and the blank together.
std::string joinedWithBlank(const std::string& first, const std::string& second) {
    char joined[512];
    std::snprintf(joined, sizeof joined, "%s %s", first.c_str(), second.c_str());
    return joined;
}

}  // namespace

// The callbacks hold a bare this, so whatever keeps the variant must not call them once the scene
// is gone. They lead back into the game's own methods, which is how the shared window reaches this
// scene's sounds, panel buttons and score labels.
MessageWindow::Variant ReversiGame::messageWindowVariant() {
    MessageWindow::Variant variant;
    variant.missingPictureLog = "ReversiGame: the message window could not be built";
    // The centre is read when the window asks for its position, not when the variant is built, so
    // a later change of centreX_ or centreY_ still counts.
    variant.position = [this]() { return engine::Vec2{centreX_ + 1.0f, centreY_}; };
    variant.zOrder = 6;
    variant.swapsNormalPicture = true;
    variant.openFromOpacity = 1;
    variant.opensFromNothing = true;
    variant.buttonsWaitUntilSeen = true;
    variant.closingDisablesButtons = true;
    variant.buttonBegan = [this](engine::Node* node) { buttonTouchBegan(node); };
    variant.buttonCanceled = [this]() { buttonTouchCanceled(); };
    // A close asked for by the window takes the same path as one from a button handler, so the tap
    // sound and the panel buttons are dealt with there too.
    variant.closeRequested = [this](TouchableSprite* window) { closeWindow(window); };
    variant.popSound = [this]() { playEffectAfterDelay("pop_up.mp3"); };
    variant.buildExtras = [this](TouchableSprite* window, engine::Size size, bool classic) {
        createWindowScores(window, size, classic);
    };
    // The window is shared by messages with and without a score. Hiding the labels keeps an old
    // result out of a notice or the colour choice; showWin makes them visible again after its own
    // fill.
    variant.hideExtras = [this](engine::Size, bool) {
        for (engine::Label* score :
             {scoreLeftLabel_.get(), scoreSignLabel_.get(), scoreRightLabel_.get()}) {
            // The labels exist only after createWindowScores has run.
            if (score != nullptr) {
                score->setVisible(false);
            }
        }
    };
    return variant;
}

// The final score of the result message, in the middle of the window.
void ReversiGame::createWindowScores(TouchableSprite* window, engine::Size size, bool classic) {
    const float w = size.width;
    const float h = size.height;
    const char* scoreFont = classic ? "HelveticaNeueBold.ttf" : "HelveticaNeueUltraLight.ttf";
    const float scoreSize = classic ? 48 : 72;
    // The labels start empty and replace those of an earlier window. showWin calls
    // setMessageScoreData before it makes them visible.
    scoreLeftLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
    scoreSignLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
    scoreRightLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
    // The left number is anchored at its right edge and the right number at its left edge, so a
    // second digit grows outwards and never into the sign. In the classic skin the left number
    // ends 29 units before the middle and the right one starts 27 after it.
    scoreLeftLabel_->setAnchorPoint(engine::Vec2{1.0f, 0.5f});
    scoreLeftLabel_->setHorizontalAlignment(engine::TextHAlignment::right);
    scoreRightLabel_->setAnchorPoint(engine::Vec2{0.0f, 0.5f});
    scoreRightLabel_->setHorizontalAlignment(engine::TextHAlignment::left);
    if (classic) {
        scoreLeftLabel_->setPosition(w / 2 - 29, h / 2 + 8);
        scoreSignLabel_->setPosition(w / 2, h / 2 + 13);
        scoreRightLabel_->setPosition(w / 2 + 27, h / 2 + 8);
    } else {
        scoreLeftLabel_->setPosition(w / 2 - 42, h / 2 + 7);
        scoreSignLabel_->setPosition(w / 2, h / 2 + 7);
        scoreRightLabel_->setPosition(w / 2 + 40, h / 2 + 7);
    }
    for (const auto& score : {scoreLeftLabel_, scoreSignLabel_, scoreRightLabel_}) {
        // Opacity is separate from the visible flag that showWin and hideExtras switch; a label
        // needs both to be seen.
        score->setOpacity(0);
        window->addChild(score);
    }
}

bool ReversiGame::windowIsOpen() const {
    return messageWindow_.isOpen();
}

void ReversiGame::disarmWindowButtons() {
    messageWindow_.disarmButtons();
}

void ReversiGame::disableWindowButtons() {
    messageWindow_.disableButtons();
}

// Text and caption2 may be null: the result passes no body, and the one-button notices pass no
// second caption. The window may still not exist afterwards, so each message asks built() before
// it touches a title, caption or button.
void ReversiGame::initMessageWindowGraphic(bool firstBackground, bool oneButton,
                                           const std::string* title, const std::string* text,
                                           const std::string* caption1,
                                           const std::string* caption2) {
    messageWindow_.fill(this, skin_ == skin_classic, firstBackground, oneButton, title, text,
                        caption1, caption2);
}

void ReversiGame::showWindow(TouchableSprite* window, float delaySeconds, bool withSound) {
    // The window is modal for the panel's Undo. The panel's Menu is switched off only under a
    // window that offers its own way to the menu (the result, the lesson's end), which would
    // otherwise leave twice; from the colour choice or a notice the player may still leave,
    // closing the window on the way.
    setPanelButtons(/*menuOn=*/!resultShown_, /*undoOn=*/false);
    messageWindow_.open(window, delaySeconds, withSound, windowDimmer_.get(),
                        skin_ == skin_classic);
}

// A null window is ignored completely: no sound, and the panel buttons stay as they are. Otherwise
// both panel buttons come back on, undoing what showWindow switched off. With quietClose_ set, the
// window closes without the tap sound.
void ReversiGame::closeWindow(TouchableSprite* window) {
    if (window == nullptr) {
        return;
    }
    if (!quietClose_) {
        MainMenu::playTapSound();
    }
    messageWindow_.close(window, windowDimmer_.get());
    setPanelButtons(true, true);
}

// Never plays the tap sound, whatever quietClose_ holds, but restores the panel buttons just as
// closeWindow does.
void ReversiGame::quickCloseWindow(TouchableSprite* window) {
    messageWindow_.quickClose(window, windowDimmer_.get());
    setPanelButtons(true, true);
}

// Either button may be absent, and is then skipped.
void ReversiGame::setPanelButtons(bool menuOn, bool undoOn) {
    if (menuButton_) {
        menuButton_->setStatus(menuOn);
    }
    if (undoButton_) {
        undoButton_->setStatus(undoOn);
    }
}

// The body and the title of the game's own messages look alike in each theme; only the height
// of the body differs from message to message.
void ReversiGame::styleWindowTexts(float bodyRaise) {
    // Call this only after built() has confirmed the window, since its parts are used without a
    // test. bodyRaise counts upwards from the middle: 20 puts the body at height / 2 + 20, while
    // the title hangs 42 or 50 units below the top edge.
    const bool classic = skin_ == skin_classic;
    const engine::Size size = messageWindow_.window()->getContentSize();
    messageWindow_.text()->setChildFontName(classic ? "HelveticaNeue.ttf"
                                                    : "HelveticaNeueLight.ttf");
    messageWindow_.text()->setChildFontSize(30);
    messageWindow_.text()->setInterLineSize(-2);
    messageWindow_.text()->setPosition(size.width / 2, size.height / 2 + bodyRaise);
    messageWindow_.title()->setFontName("HelveticaNeueBold.ttf");
    messageWindow_.title()->setFontSize(34);
    messageWindow_.title()->setColor(classic ? engine::Color3B{255, 255, 255}
                                             : engine::Color3B{0, 0, 0});
    messageWindow_.title()->setPosition(size.width / 2, size.height - (classic ? 42 : 50));
}

void ReversiGame::showChooseMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("CHOOSE_TITLE");
    const std::string text = Localization::getString("CHOOSE_TEXT");
    // The side that is not black is called white in the classic skin and red in the modern one;
    // both captions lead to chooseWhiteTurn.
    const std::string first = Localization::getString(classic ? "CHOOSE_WHITE" : "CHOOSE_RED");
    const std::string second = Localization::getString("CHOOSE_BLACK");
    initMessageWindowGraphic(true, false, &title, &text, &first, &second);
    if (!messageWindow_.built()) {
        return;
    }
    styleWindowTexts(classic ? 20 : 15);
    if (!classic) {
        messageWindow_.caption1()->setFontName("HelveticaNeue.ttf");
        messageWindow_.caption1()->setColor(engine::Color3B{255, 0, 0});
        messageWindow_.caption2()->setColor(engine::Color3B{0, 0, 0});
    }
    messageWindow_.button1()->setEndedAction([this](engine::Node*) { chooseWhiteTurn(); });
    messageWindow_.button2()->setEndedAction([this](engine::Node*) { chooseBlackTurn(); });
    // chooseWhiteTurn does nothing unless this flag is set, and both choices clear it, so a
    // repeated tap, or white tapped after black, cannot record a second pass.
    choiceOpen_ = true;
    showWindow(messageWindow_.window(), 0.0f, true);
}

// setVariant calls this after it has already handed the turn over and switched board input off.
// Outside online games, play goes on only through noTurnsOkPressed, which starts the next turn
// after a short delay.
void ReversiGame::showNoTurnsMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("WARNING");
    const std::string text = Localization::getString("NO_TURNS");
    const std::string ok = Localization::getString("OK_BUTTON");
    initMessageWindowGraphic(true, true, &title, &text, &ok, nullptr);
    if (!messageWindow_.built()) {
        return;
    }
    styleWindowTexts(classic ? 40 : 35);
    // Both buttons get the handler, so OK works whichever of them the one-button layout shows.
    for (TouchableSprite* button : {messageWindow_.button1(), messageWindow_.button2()}) {
        button->setEndedAction([this](engine::Node*) { noTurnsOkPressed(); });
    }
    showWindow(messageWindow_.window(), 0.0f, true);
}

void ReversiGame::showOpponentQuitMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("WARNING");
    const std::string text = Localization::getString("OPPONENT_QUIT");
    const std::string ok = Localization::getString("OK_BUTTON");
    initMessageWindowGraphic(true, true, &title, &text, &ok, nullptr);
    if (!messageWindow_.built()) {
        return;
    }
    styleWindowTexts(classic ? 25 : 20);
    showWindow(messageWindow_.window(), 0.0f, true);
}

void ReversiGame::showWin() {
    // Must come before showWindow, which reads it to switch off the panel's Menu while the result
    // offers its own.
    resultShown_ = true;
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode == reversi_lesson) {
        // A lesson that ends by the ordinary rules: its hint has nothing more to say.
        fadeLessonTextAway();
    }
    std::string title;
    std::string secondCaption;
    // The window's pop gives way to a win or lose sound; a draw and the other outcomes keep the
    // pop.
    bool popSound = true;
    const char* resultSound = nullptr;

    if (mode != reversi_online) {
        // A pass flips both flags together, so their equality still tells the local colour at the
        // end. If yourTurn_ is true while white is to move, the comparison is false and the local
        // side is white: with 40 white and 24 black discs, mine is 40 and theirs 24.
        const bool localBlack = yourTurn_ == board_.blackToMove();
        const int mine = localBlack ? board_.blackCount() : board_.whiteCount();
        const int theirs = localBlack ? board_.whiteCount() : board_.blackCount();
        // False for the lesson as well as for two players, so a decided lesson is also announced
        // with a player's name.
        const bool computer = mode == reversi_cpu || mode == reversi_profy;
        // The phrase follows the local side (player 1 with two players) in every mode.
        if (mine > theirs) {
            title = computer ? withExclamation(Localization::getString("YOU_WIN"))
                             : joinedWithBlank(Localization::getString("PLAYER1_NAME"),
                                               Localization::getString("CPU_WIN"));
            resultSound = "reversi_win.mp3";
            popSound = false;
        } else if (mine < theirs) {
            title = computer ? withExclamation(Localization::getString("YOU_LOSE"))
                             : joinedWithBlank(Localization::getString("PLAYER2_NAME"),
                                               Localization::getString("CPU_WIN"));
            resultSound = "reversi_lose.mp3";
            popSound = false;
        } else {
            title = withExclamation(Localization::getString("CPU_DRAW"));
        }
        secondCaption = Localization::getString("NEW_GAME");
    } else {
        // Online the outcome comes from GameCenter and not from the discs, because a match can
        // also end by quitting, by time or by a declined invitation.
        switch (GameCenter::getYourOutcomeStatus(nullptr)) {
            case GameCenter::outcome_you_quit:
                title = withExclamation(Localization::getString("YOU_QUIT"));
                break;
            case GameCenter::outcome_you_won:
                title = withExclamation(Localization::getString("YOU_WIN"));
                resultSound = "reversi_win.mp3";
                popSound = false;
                break;
            case GameCenter::outcome_you_lost:
                title = withExclamation(Localization::getString("YOU_LOSE"));
                resultSound = "reversi_lose.mp3";
                popSound = false;
                break;
            case GameCenter::outcome_draw:
                title = withExclamation(Localization::getString("YOU_DRAW"));
                break;
            case GameCenter::outcome_time_is_up:
                title = withExclamation(Localization::getString("TIME_IS_UP"));
                break;
            case GameCenter::outcome_invitation_declined:
            case GameCenter::outcome_invitation_declined_by_you:
                title = withExclamation(Localization::getString("DECLINED_TITLE"));
                break;
            default:
                // With no outcome to announce, the window is headed as a plain score, without an
                // exclamation mark.
                title = Localization::getString("CURRENT_SCORE");
                break;
        }
        secondCaption = Localization::getString("REVENGE");
    }
    if (resultSound != nullptr) {
        engine::AudioEngine::getInstance()->playEffect(resultSound, false, 1.0f, 0.0f, 1.0f);
    }

    const std::string menu = Localization::getString("MENU_BUTTON");
    // There is no body text; the score labels take the middle of the window instead.
    initMessageWindowGraphic(true, false, &title, nullptr, &menu, &secondCaption);
    if (!messageWindow_.built()) {
        return;
    }
    const engine::Size size = messageWindow_.window()->getContentSize();
    // The result sets its own larger title. The window is shared, so styleWindowTexts sets 34
    // again for the next ordinary message.
    messageWindow_.title()->setFontSize(48);
    messageWindow_.title()->setFontName("HelveticaNeueBold.ttf");
    messageWindow_.title()->setPosition(size.width / 2,
                                        size.height - (skin_ == skin_classic ? 62 : 61));
    // The numbers are set before the labels are shown, so no earlier score appears.
    setMessageScoreData();
    for (engine::Label* score :
         {scoreLeftLabel_.get(), scoreSignLabel_.get(), scoreRightLabel_.get()}) {
        score->setVisible(true);
    }
    messageWindow_.button1()->setEndedAction([this](engine::Node*) { menuPressed(true); });
    // The second button starts a new game in every mode; only its caption differs online.
    messageWindow_.button2()->setEndedAction([this](engine::Node*) { createNewGame(); });
    showWindow(messageWindow_.window(), 0.0f, popSound);
}

void ReversiGame::enemyQuitFromGame() {
    engine::log("ReversiGame: enemyQuitFromGame");
    ReversiGame* game = m_sharedGame;
    // The notice appears only while the game's scene is the running one; otherwise the call
    // changes nothing.
    if (game == nullptr || !m_sharedScene ||
        engine::Director::getInstance()->getRunningScene() != m_sharedScene.get()) {
        return;
    }
    game->showOpponentQuitMessage();
    game->gameOver_ = true;
    // The result follows three seconds later in the same window, taking the notice's place.
    // runTurnStep drops the step if another game has replaced this one by then. Until showWin sets
    // resultShown_, the panel's Menu stays usable under the notice.
    game->runTurnStep(3.0f, [game]() { game->showWin(); });
}
