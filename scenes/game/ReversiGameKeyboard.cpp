// The desktop keyboard: arrows move a cursor over the cells the player may play, Return or
// Space plays there, Escape is the panel's Menu (or gives an open window its safe answer), U
// is Undo; in a window Left and Right choose a button and Return presses it. Every control is
// pressed as a finger would press it, so it acts exactly as a tap, no more.
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "scenes/game/BoardCursor.h"
#include "scenes/game/ReversiGame.h"

namespace {

// The touch id of the keyboard's presses, beside the mouse's and the fingers'.
constexpr int kKeyboardTouchId = 1000;
constexpr float kFocusMargin = 14.0f;

bool isEnter(const std::string& key) {
    return key == "Return" || key == "Space" || key == "Keypad Enter";
}

}  // namespace

void ReversiGame::registerKeyListener() {
    removeKeyListener();
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyPressed = [this](const std::string& key) { return onKeyPressed(key); };
    engine::Director::getInstance()->getEventDispatcher()->addKeyboardListener(keyListener_);
}

void ReversiGame::removeKeyListener() {
    if (keyListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeKeyboardListener(
            keyListener_.get());
        keyListener_ = nullptr;
    }
}

bool ReversiGame::onKeyPressed(const std::string& key) {
    if (leaving_) {
        return false;
    }
    if (windowIsOpen()) {
        return windowKey(key);
    }
    if (key == "Escape") {
        if (menuButton_ && !menuButton_->isDisabled()) {
            pressAsTouch(menuButton_.get());
        }
        return true;
    }
    if (key == "U") {
        if (undoButton_ && !undoButton_->isDisabled() && undoCaption_ &&
            undoCaption_->isVisible()) {
            pressAsTouch(undoButton_.get());
        }
        return true;
    }
    if (key == "Left" || key == "Right" || key == "Up" || key == "Down") {
        const bool firstPress = !keyboardUsed_ || !cursorShown_;
        keyboardUsed_ = true;
        if (!firstPress) {
            // x grows to the right, y downwards on the board.
            moveCursor(key == "Left"    ? -1
                       : key == "Right" ? 1
                                        : 0,
                       key == "Up"     ? -1
                       : key == "Down" ? 1
                                       : 0);
        }
        refreshCursor();
        return true;
    }
    if (isEnter(key)) {
        refreshCursor();
        if (cursorShown_ && boardTakesMove()) {
            engine::log("x = %d, y = %d", cursor_ / 8, cursor_ % 8);
            applyPlayerMove(cursor_ / 8, cursor_ % 8);
            refreshCues();
        }
        return true;
    }
    return false;
}

void ReversiGame::moveCursor(int dx, int dy) {
    cursor_ = BoardCursor::step(cursor_, dx, dy, playableCells());
}

bool ReversiGame::windowKey(const std::string& key) {
    // The captions tell the buttons: the modern theme's buttons are never drawn.
    const engine::Label* second = messageWindow_.caption2();
    const bool twoButtons = second != nullptr && second->isVisible();
    if (key == "Left" || key == "Right") {
        focusWindowButton(key == "Right" && twoButtons ? 2 : 1);
        return true;
    }
    int press = 0;
    if (isEnter(key)) {
        press = focusedButton_ != 0 ? focusedButton_ : (twoButtons ? 0 : 1);
    }
    if (key == "Escape" || (isEnter(key) && press == 0)) {
        // The answer that loses nothing: the player keeps the first move, a notice is taken,
        // a finished game goes back to the menu.
        press = windowKind_ == WindowKind::choice ? 2 : 1;
    }
    if (press == 0) {
        return false;
    }
    pressAsTouch(messageWindow_.button(press));
    return true;
}

void ReversiGame::focusWindowButton(int index) {
    focusedButton_ = index;
    TouchableSprite* window = messageWindow_.window();
    engine::Label* caption = index == 1   ? messageWindow_.caption1()
                             : index == 2 ? messageWindow_.caption2()
                                          : nullptr;
    if (window == nullptr || caption == nullptr) {
        focusedButton_ = 0;
        if (buttonFocus_) {
            buttonFocus_->setVisible(false);
        }
        return;
    }
    if (!buttonFocus_ || buttonFocus_->getParent() != window) {
        if (buttonFocus_) {
            buttonFocus_->removeFromParent();
        }
        buttonFocus_ = engine::DrawNode::create();
        if (!buttonFocus_) {
            return;
        }
        window->addChild(buttonFocus_, 10);
    }
    // A frame around the chosen caption, in the caption's own colour.
    const engine::Size size = caption->getContentSize();
    const float halfWidth = size.width * 0.5f + kFocusMargin;
    const float halfHeight = size.height * 0.5f + kFocusMargin * 0.5f;
    const engine::Color3B colour = caption->getColor();
    buttonFocus_->clear();
    buttonFocus_->drawRect({-halfWidth, -halfHeight}, {halfWidth, halfHeight},
                           engine::Color4B{colour.r, colour.g, colour.b, 255}, 3.0f);
    buttonFocus_->setPosition(caption->getPosition());
    buttonFocus_->setVisible(true);
}

void ReversiGame::pressAsTouch(const engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 pixel = director->convertDesignToPixel(centre);
    director->handleTouchDown(kKeyboardTouchId, pixel);
    director->handleTouchUp(kKeyboardTouchId, pixel);
}
