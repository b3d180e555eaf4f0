// How the menu's buttons answer a press: the modern theme colours the pressed item's text red,
// the classic theme lights a highlight under the pressed button.
#include "engine/actions/ActionSteps.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/shared/PressedLook.h"

using namespace engine::steps;

namespace {

// The width of the classic item buttons, which get the big highlight.
constexpr float bigButtonWidth = 380;

}  // namespace

void MainMenu::buttonTouchBegan(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    if (getCurrentSkin() != skin_classic) {
        pressed_look::press(node);
        return;
    }
    engine::Sprite* highlight = nullptr;
    if (node->getContentSize().width == bigButtonWidth) {
        if (bigButtonHighlight_) {
            bigButtonHighlight_->setPosition(node->getPosition());
        }
        highlight = bigButtonHighlight_.get();
    } else {
        // A button of the message window, placed in the window's own coordinates.
        if (smallButtonHighlight_ && messageWindow_.built()) {
            const engine::Size window = messageWindow_.window()->getContentSize();
            smallButtonHighlight_->setPosition(messageWindow_.window()->getPosition() -
                                               engine::Vec2(window.width / 2, window.height / 2) +
                                               node->getPosition());
        }
        highlight = smallButtonHighlight_.get();
    }
    if (highlight != nullptr) {
        highlight->stopAllActions();
        highlight->setOpacity(255);
    }
}

void MainMenu::buttonTouchEnded(engine::Node* label) {
    pressed_look::releaseLater(label);
}

void MainMenu::buttonTouchCanceled() {
    onTouchEnded(nullptr);
}

void MainMenu::onTouchEnded(engine::Touch*) {
    if (getCurrentSkin() != skin_classic) {
        return;
    }
    if (bigButtonHighlight_) {
        bigButtonHighlight_->runAction(sequence({delay(0.2f), easeOut(fadeTo(0.2f, 0), 3)}));
    }
    if (smallButtonHighlight_) {
        smallButtonHighlight_->runAction(easeOut(fadeTo(0.2f, 0), 3));
    }
}
