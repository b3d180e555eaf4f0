// The game scene's one message window: built on first use, refilled for every message, made
// modal by a huge swallowing hit area, opened with a pop and closed with a shrink.
#include <cstdio>
#include <string>

#include "app/Localization.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

// Joins localized texts through a literal format; a text is never a format itself.
std::string withExclamation(const std::string& text) {
    char joined[512];
    std::snprintf(joined, sizeof joined, "%s!", text.c_str());
    return joined;
}

std::string joinedWithBlank(const std::string& first, const std::string& second) {
    char joined[512];
    std::snprintf(joined, sizeof joined, "%s %s", first.c_str(), second.c_str());
    return joined;
}

void fadeChildrenTo(engine::Node* window, float delaySeconds, float seconds, std::uint8_t opacity) {
    for (const auto& child : window->getChildren()) {
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            lines->stopAllChildActions();
            lines->runChildAction(sequence({delay(delaySeconds), fadeTo(seconds, opacity)}));
        } else {
            child->runAction(sequence({delay(delaySeconds), fadeTo(seconds, opacity)}));
        }
    }
}

}  // namespace

TouchableSprite* ReversiGame::windowButton(int index) const {
    return index == 1 ? windowButton1_.get() : index == 2 ? windowButton2_.get() : nullptr;
}

bool ReversiGame::windowIsOpen() const {
    return messageWindow_ && messageWindow_->isVisible() && messageWindow_->getOpacity() > 0;
}

void ReversiGame::disarmWindowButtons() {
    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        if (button != nullptr) {
            button->setEndedAction([](engine::Node*) {});
        }
    }
}

void ReversiGame::disableWindowButtons() {
    // The modern buttons are invisible and take touches whatever their opacity: a closed
    // window's buttons must not answer taps on the board beneath.
    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        if (button != nullptr) {
            button->setStatus(false);
        }
    }
}

void ReversiGame::initMessageWindowGraphic(bool firstBackground, bool oneButton,
                                           const std::string* title, const std::string* text,
                                           const std::string* caption1,
                                           const std::string* caption2) {
    const bool classic = skin_ == skin_classic;
    const char* firstPicture = classic ? "classic_window_1.png" : "modern_window_1.png";
    const char* secondPicture = classic ? "classic_window_2.png" : "modern_window_2.png";
    const bool firstUse = !messageWindow_;
    if (firstUse) {
        messageWindow_ =
            TouchableSprite::createWithFrame(firstPicture, 0, 500, 1000, true, true, 4);
        if (!messageWindow_) {
            engine::log("ReversiGame: the message window could not be built");
            return;
        }
        messageWindow_->setPriority(4);
        messageWindow_->setOpacity(0);
        messageWindow_->setPosition(centreX_ + 1.0f, centreY_);
        addChild(messageWindow_, 6);
    }
    messageWindow_->setNormalTexture(firstBackground ? firstPicture : secondPicture);
    const engine::Size size = messageWindow_->getContentSize();
    const float w = size.width;
    const float h = size.height;

    if (firstUse) {
        windowTitle_ = engine::Label::createWithTTF("", "HelveticaNeueBold.ttf", classic ? 48 : 34);
        windowTitle_->setColor(classic ? engine::Color3B{255, 255, 255} : engine::Color3B{0, 0, 0});
        windowText_ = MyLabel::createWithTTF(
            "", classic ? "HelveticaNeue.ttf" : "HelveticaNeueLight.ttf", 30, -6);
        windowText_->setColor(classic ? engine::Color3B{255, 255, 255} : engine::Color3B{0, 0, 0});
        windowCaption1_ = engine::Label::createWithTTF("", "HelveticaNeueBold.ttf", 34);
        windowCaption2_ = engine::Label::createWithTTF(
            "", classic ? "HelveticaNeueBold.ttf" : "HelveticaNeue.ttf", 34);
        for (engine::Label* caption : {windowCaption1_.get(), windowCaption2_.get()}) {
            caption->setColor(classic ? engine::Color3B{255, 255, 255}
                                      : engine::Color3B{255, 0, 0});
        }
        const char* buttonPicture =
            classic ? "classic_menu_small_button.png" : "modern_facebook_button.png";
        for (auto* button : {&windowButton1_, &windowButton2_}) {
            *button = TouchableSprite::createWithFrame(buttonPicture, 0, 0, classic ? 0 : 100,
                                                       classic, false, 3);
            (*button)->setLitTexture(buttonPicture);
            (*button)->setPriority(3);
            TouchableSprite* self = button->get();
            (*button)->setBeganAction([this, self](engine::Node*) { buttonTouchBegan(self); });
            (*button)->setCanceledAction([this](engine::Node*) { buttonTouchCanceled(); });
        }
        if (!classic) {
            oneButtonSeparator_ =
                engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_1button.png");
            twoButtonSeparator_ =
                engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_2button.png");
        }
        const char* scoreFont = classic ? "HelveticaNeueBold.ttf" : "HelveticaNeueUltraLight.ttf";
        const float scoreSize = classic ? 48 : 72;
        scoreLeftLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
        scoreSignLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
        scoreRightLabel_ = engine::Label::createWithTTF("", scoreFont, scoreSize);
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

        // Buttons lie under their captions; in the modern theme the captions are the buttons.
        messageWindow_->addChild(windowButton1_);
        messageWindow_->addChild(windowButton2_);
        if (!classic) {
            windowButton1_->setVisible(false);
            windowButton2_->setVisible(false);
            for (const auto& separator : {oneButtonSeparator_, twoButtonSeparator_}) {
                if (separator) {
                    separator->setPosition(w / 2, 143);
                    messageWindow_->addChild(separator);
                }
            }
        }
        const engine::RefPtr<engine::Node> parts[] = {
            windowTitle_,    windowText_,     windowCaption1_, windowCaption2_,
            scoreLeftLabel_, scoreSignLabel_, scoreRightLabel_};
        for (const auto& part : parts) {
            messageWindow_->addChild(part);
        }
        for (const auto& child : messageWindow_->getChildren()) {
            child->setOpacity(0);
        }
        windowText_->setOpacity(0);
    }

    TouchableSprite* window = messageWindow_.get();
    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        button->setEndedAction([this, window](engine::Node*) { closeWindow(window); });
    }

    windowTitle_->setVisible(true);
    windowText_->setVisible(true);
    windowCaption1_->setVisible(true);
    windowCaption2_->setVisible(true);
    if (!classic) {
        windowCaption1_->setFontName("HelveticaNeueBold.ttf");
        windowCaption2_->setFontName("HelveticaNeue.ttf");
        windowCaption1_->setColor(engine::Color3B{255, 0, 0});
        windowCaption2_->setColor(engine::Color3B{255, 0, 0});
    }
    windowTitle_->setPosition(w / 2, h - 100);
    windowText_->setPosition(w / 2, h / 2 - 18);

    auto fill = [](engine::Label* label, const std::string* value) {
        if (value != nullptr) {
            label->setString(*value);
        } else {
            label->setVisible(false);
        }
    };
    fill(windowTitle_.get(), title);
    if (text != nullptr) {
        windowText_->setString(*text);
    } else {
        windowText_->setVisible(false);
    }
    fill(windowCaption1_.get(), caption1);
    fill(windowCaption2_.get(), caption2);

    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        button->setStatus(false);
        button->setVisible(false);
    }
    for (engine::Label* score :
         {scoreLeftLabel_.get(), scoreSignLabel_.get(), scoreRightLabel_.get()}) {
        score->setVisible(false);
    }

    const float captionY = classic ? 56.0f : 44.0f;
    if (oneButton) {
        if (!classic) {
            oneButtonSeparator_->setVisible(true);
            twoButtonSeparator_->setVisible(false);
        } else {
            windowButton1_->setVisible(true);
        }
        windowCaption1_->setPosition(w / 2, captionY);
        windowButton1_->setStatus(true);
        windowButton1_->setPosition(windowCaption1_->getPosition());
        windowButton2_->setVisible(false);
        windowCaption2_->setVisible(false);
    } else {
        if (!classic) {
            oneButtonSeparator_->setVisible(false);
            twoButtonSeparator_->setVisible(true);
        } else {
            windowButton1_->setVisible(true);
            windowButton2_->setVisible(true);
        }
        windowCaption1_->setPosition(w / 2 - 125, captionY);
        windowCaption2_->setPosition(w / 2 + 125, captionY);
        windowButton1_->setStatus(true);
        windowButton2_->setStatus(true);
        windowButton1_->setPosition(windowCaption1_->getPosition());
        windowButton2_->setPosition(windowCaption2_->getPosition());
        if (caption2 != nullptr) {
            windowCaption2_->setVisible(true);
        }
    }
}

void ReversiGame::showWindow(TouchableSprite* window, float delaySeconds, bool withSound) {
    if (window == nullptr) {
        return;
    }
    fadeChildrenTo(window, delaySeconds, 0.25f, 255);
    window->stopAllActions();
    window->setVisible(true);
    window->setOpacity(0);
    window->setScale(0.0f);
    std::vector<Step> steps{delay(delaySeconds)};
    if (withSound) {
        steps.push_back(call([this]() { playEffectAfterDelay("pop_up.mp3"); }));
    }
    steps.push_back(spawn({fadeTo(0.25f, 255), sequence({scaleTo(0.12f, 1.1f), scaleTo(0.12f, 0.9f),
                                                         scaleTo(0.12f, 1.0f)})}));
    window->runAction(sequence(steps));
    if (windowDimmer_) {
        windowDimmer_->stopAllActions();
        windowDimmer_->runAction(
            sequence({delay(delaySeconds), fadeTo(0.36f, skin_ == skin_classic ? 147 : 102)}));
    }
}

void ReversiGame::closeWindow(TouchableSprite* window) {
    if (window == nullptr) {
        return;
    }
    if (!quietClose_) {
        MainMenu::playTapSound();
    }
    if (window == messageWindow_.get()) {
        // A second tap while the window shrinks must not act again.
        disarmWindowButtons();
        disableWindowButtons();
    }
    fadeChildrenTo(window, 0.0f, 0.2f, 0);
    window->stopAllActions();
    window->runAction(
        spawn({fadeTo(0.2f, 0), sequence({scaleTo(0.2f, 0.0f), scaleTo(0.0f, 1.0f)})}));
    if (windowDimmer_) {
        windowDimmer_->stopAllActions();
        windowDimmer_->runAction(fadeTo(0.2f, 0));
    }
}

void ReversiGame::quickCloseWindow(TouchableSprite* window) {
    if (window == nullptr) {
        return;
    }
    if (window == messageWindow_.get()) {
        disarmWindowButtons();
        disableWindowButtons();
    }
    for (const auto& child : window->getChildren()) {
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            lines->stopAllChildActions();
            lines->setOpacity(0);
        }
    }
    window->stopAllActions();
    window->setOpacity(0);
    window->setScale(1.0f);
    if (windowDimmer_) {
        windowDimmer_->stopAllActions();
        windowDimmer_->setOpacity(0);
    }
}

// The body and the title of the game's own messages look alike in each theme; only the height
// of the body differs from message to message.
void ReversiGame::styleWindowTexts(float bodyRaise) {
    const bool classic = skin_ == skin_classic;
    const engine::Size size = messageWindow_->getContentSize();
    windowText_->setChildFontName(classic ? "HelveticaNeue.ttf" : "HelveticaNeueLight.ttf");
    windowText_->setChildFontSize(30);
    windowText_->setInterLineSize(-2);
    windowText_->setPosition(size.width / 2, size.height / 2 + bodyRaise);
    windowTitle_->setFontName("HelveticaNeueBold.ttf");
    windowTitle_->setFontSize(34);
    windowTitle_->setColor(classic ? engine::Color3B{255, 255, 255} : engine::Color3B{0, 0, 0});
    windowTitle_->setPosition(size.width / 2, size.height - (classic ? 42 : 50));
}

void ReversiGame::showChooseMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("CHOOSE_TITLE");
    const std::string text = Localization::getString("CHOOSE_TEXT");
    const std::string first = Localization::getString(classic ? "CHOOSE_WHITE" : "CHOOSE_RED");
    const std::string second = Localization::getString("CHOOSE_BLACK");
    initMessageWindowGraphic(true, false, &title, &text, &first, &second);
    if (!messageWindow_) {
        return;
    }
    styleWindowTexts(classic ? 20 : 15);
    if (!classic) {
        windowCaption1_->setFontName("HelveticaNeue.ttf");
        windowCaption1_->setColor(engine::Color3B{255, 0, 0});
        windowCaption2_->setColor(engine::Color3B{0, 0, 0});
    }
    windowButton1_->setEndedAction([this](engine::Node*) { chooseWhiteTurn(); });
    windowButton2_->setEndedAction([this](engine::Node*) { chooseBlackTurn(); });
    choiceOpen_ = true;
    showWindow(messageWindow_.get(), 0.0f, true);
}

void ReversiGame::showNoTurnsMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("WARNING");
    const std::string text = Localization::getString("NO_TURNS");
    const std::string ok = Localization::getString("OK_BUTTON");
    initMessageWindowGraphic(true, true, &title, &text, &ok, nullptr);
    if (!messageWindow_) {
        return;
    }
    styleWindowTexts(classic ? 40 : 35);
    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        button->setEndedAction([this](engine::Node*) { noTurnsOkPressed(); });
    }
    showWindow(messageWindow_.get(), 0.0f, true);
}

void ReversiGame::showOpponentQuitMessage() {
    const bool classic = skin_ == skin_classic;
    const std::string title = Localization::getString("WARNING");
    const std::string text = Localization::getString("OPPONENT_QUIT");
    const std::string ok = Localization::getString("OK_BUTTON");
    initMessageWindowGraphic(true, true, &title, &text, &ok, nullptr);
    if (!messageWindow_) {
        return;
    }
    styleWindowTexts(classic ? 25 : 20);
    showWindow(messageWindow_.get(), 0.0f, true);
}

void ReversiGame::showWin() {
    resultShown_ = true;
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode == reversi_lesson) {
        // A lesson that ends by the ordinary rules: its hint has nothing more to say.
        fadeLessonTextAway();
    }
    std::string title;
    std::string secondCaption;
    bool popSound = true;
    const char* resultSound = nullptr;

    if (mode != reversi_online) {
        const bool localBlack = yourTurn_ == board_.blackToMove();
        const int mine = localBlack ? board_.blackCount() : board_.whiteCount();
        const int theirs = localBlack ? board_.whiteCount() : board_.blackCount();
        const bool computer = mode == reversi_cpu || mode == reversi_profy;
        if (mine > theirs) {
            title = computer ? withExclamation(Localization::getString("YOU_WIN"))
                             : joinedWithBlank(Localization::getString("PLAYER1_NAME"),
                                               Localization::getString("CPU_WIN"));
            resultSound = computer ? "reversi_win.mp3" : "reversi_lose.mp3";
            popSound = false;
        } else if (mine < theirs) {
            title = computer ? withExclamation(Localization::getString("YOU_LOSE"))
                             : joinedWithBlank(Localization::getString("PLAYER2_NAME"),
                                               Localization::getString("CPU_WIN"));
            resultSound = computer ? "reversi_lose.mp3" : "reversi_win.mp3";
            popSound = false;
        } else {
            title = withExclamation(Localization::getString("CPU_DRAW"));
        }
        secondCaption = Localization::getString("NEW_GAME");
    } else {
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
                title = Localization::getString("CURRENT_SCORE");
                break;
        }
        secondCaption = Localization::getString("REVENGE");
    }
    if (resultSound != nullptr) {
        engine::AudioEngine::getInstance()->playEffect(resultSound, false, 1.0f, 0.0f, 1.0f);
    }

    const std::string menu = Localization::getString("MENU_BUTTON");
    initMessageWindowGraphic(true, false, &title, nullptr, &menu, &secondCaption);
    if (!messageWindow_) {
        return;
    }
    const engine::Size size = messageWindow_->getContentSize();
    windowTitle_->setFontSize(48);
    windowTitle_->setFontName("HelveticaNeueBold.ttf");
    windowTitle_->setPosition(size.width / 2, size.height - (skin_ == skin_classic ? 62 : 61));
    setMessageScoreData();
    for (engine::Label* score :
         {scoreLeftLabel_.get(), scoreSignLabel_.get(), scoreRightLabel_.get()}) {
        score->setVisible(true);
    }
    windowButton1_->setEndedAction([this](engine::Node*) { menuPressed(true); });
    windowButton2_->setEndedAction([this](engine::Node*) { createNewGame(); });
    showWindow(messageWindow_.get(), 0.0f, popSound);
}

void ReversiGame::enemyQuitFromGame() {
    engine::log("ReversiGame: enemyQuitFromGame");
    ReversiGame* game = m_sharedGame;
    if (game == nullptr || !m_sharedScene ||
        engine::Director::getInstance()->getRunningScene() != m_sharedScene.get()) {
        return;
    }
    game->showOpponentQuitMessage();
    game->gameOver_ = true;
    game->runTurnStep(3.0f, [game]() { game->showWin(); });
}
