// The menu's modal message window: built on first use, refilled for every message, opened with
// a pop and closed with a shrink. It swallows every touch around it while it is open.
#include "engine/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"

using namespace engine::steps;
using menu_widgets::ButtonLook;

namespace {

constexpr const char* boldFont = "HelveticaNeueBold.ttf";
constexpr const char* regularFont = "HelveticaNeue.ttf";
constexpr const char* lightFont = "HelveticaNeueLight.ttf";

// Opacity from which a button with opacity control takes touches.
constexpr std::uint8_t touchableOpacity = 50;

const char* windowPicture(bool classic, bool first) {
    if (classic) {
        return first ? "classic_window_1.png" : "classic_window_2.png";
    }
    return first ? "modern_window_1.png" : "modern_window_2.png";
}

void showIfText(engine::Label* label, const std::string* text) {
    if (label == nullptr) {
        return;
    }
    label->setVisible(text != nullptr);
    if (text != nullptr) {
        label->setString(*text);
    }
}

}  // namespace

engine::Size MainMenu::windowSize() const {
    return messageWindow_ ? messageWindow_->getContentSize() : engine::Size{};
}

bool MainMenu::windowIsOpen() const {
    return messageWindow_ && messageWindow_->isVisible() &&
           messageWindow_->getOpacity() >= touchableOpacity;
}

void MainMenu::createMessageWindow() {
    const bool classic = getCurrentSkin() == skin_classic;
    messageWindow_ =
        TouchableSprite::createWithFrame(windowPicture(classic, true), 0, 500, 1000, true, true, 4);
    if (!messageWindow_) {
        engine::log("MainMenu: the message window picture is missing");
        return;
    }
    messageWindow_->setPriority(4);
    messageWindow_->setOpacity(0);
    messageWindow_->setPosition(winCenter_);
    addChild(messageWindow_, 4);
}

void MainMenu::createWindowParts() {
    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Color3B text = classic ? engine::Color3B::white() : engine::Color3B::black();
    const engine::Color3B caption = classic ? engine::Color3B::white() : engine::Color3B::red();

    windowTitle_ = menu_widgets::label(" ", boldFont, classic ? 48 : 34, text);
    windowText_ = MyLabel::createWithTTF(" ", classic ? regularFont : lightFont, 30, -6);
    if (windowText_) {
        windowText_->setColor(text);
    }
    windowCaption1_ = menu_widgets::label(" ", boldFont, 34, caption);
    windowCaption2_ = menu_widgets::label(" ", classic ? boldFont : regularFont, 34, caption);

    for (int i = 0; i < 2; ++i) {
        engine::RefPtr<TouchableSprite> button;
        if (classic) {
            button = menu_widgets::button(ButtonLook("classic_menu_small_button.png")
                                              .lit("classic_menu_small_button.png")
                                              .extraArea(100, 100)
                                              .passingTouchesOn()
                                              .priority(3));
        } else {
            // Never shown: the red captions are the buttons a player sees.
            button = menu_widgets::button(ButtonLook("modern_facebook_button.png")
                                              .lit("modern_facebook_button.png")
                                              .extraArea(0, 100)
                                              .withoutOpacityControl()
                                              .passingTouchesOn()
                                              .priority(3));
        }
        if (!button) {
            continue;
        }
        button->setBeganAction([this](engine::Node* node) { buttonTouchBegan(node); });
        button->setCanceledAction([this](engine::Node*) { buttonTouchCanceled(); });
        (i == 0 ? windowButton1_ : windowButton2_) = button;
    }

    if (!classic) {
        oneButtonSeparator_ =
            engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_1button.png");
        twoButtonSeparator_ =
            engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_2button.png");
    }

    const engine::Size w = windowSize();
    std::vector<engine::Node*> parts{windowButton1_.get(),      windowButton2_.get(),
                                     oneButtonSeparator_.get(), twoButtonSeparator_.get(),
                                     windowTitle_.get(),        windowText_.get(),
                                     windowCaption1_.get(),     windowCaption2_.get()};
    for (engine::Node* part : parts) {
        if (part == nullptr) {
            continue;
        }
        part->setOpacity(0);
        messageWindow_->addChild(engine::RefPtr<engine::Node>(part));
    }
    if (oneButtonSeparator_) {
        oneButtonSeparator_->setPosition(w.width / 2, 143);
    }
    if (twoButtonSeparator_) {
        twoButtonSeparator_->setPosition(w.width / 2, 143);
    }
    createWindowExtras();
}

void MainMenu::createWindowExtras() {
    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Size w = windowSize();

    logoButton_ = menu_widgets::button(
        ButtonLook(classic ? "classic_logo_tallowbys.png" : "modern_logo_tallowbys.png")
            .priority(4));
    if (logoButton_) {
        menu_widgets::onTap(logoButton_.get(), [this]() { goToTallowby(); });
        messageWindow_->addChild(logoButton_);
    }

    void (MainMenu::*promoHandlers[4])() = {&MainMenu::promo1Pressed, &MainMenu::promo2Pressed,
                                            &MainMenu::promo3Pressed, &MainMenu::promo4Pressed};
    for (int k = 0; k < 4; ++k) {
        const std::string frame = std::string(classic ? "classic_promo_" : "modern_promo_") +
                                  std::to_string(k + 1) + ".png";
        engine::RefPtr<TouchableSprite> promo =
            menu_widgets::button(ButtonLook(frame).passingTouchesOn().priority(4));
        if (!promo) {
            continue;
        }
        promo->setOpacity(0);
        promo->setPosition(w.width / 2 + 1 + static_cast<float>(k - 2) * 99, classic ? 159 : 153);
        auto handler = promoHandlers[k];
        menu_widgets::onTap(promo.get(), [this, handler]() { (this->*handler)(); });
        messageWindow_->addChild(promo, 0, 40 + k);
        promoButtons_[static_cast<std::size_t>(k)] = promo;
    }

    const float shareY = classic ? 260 : 232;
    facebookButton_ = menu_widgets::button(
        ButtonLook(classic ? "classic_facebook_button.png" : "modern_facebook_button.png")
            .passingTouchesOn()
            .priority(4));
    twitterButton_ = menu_widgets::button(
        ButtonLook(classic ? "classic_twitter_button.png" : "modern_twitter_button.png")
            .passingTouchesOn()
            .priority(4));
    if (facebookButton_) {
        facebookButton_->setOpacity(0);
        facebookButton_->setPosition(w.width / 2 + 124, shareY);
        menu_widgets::onTap(facebookButton_.get(), [this]() { facebookPressed(); });
        messageWindow_->addChild(facebookButton_);
    }
    if (twitterButton_) {
        twitterButton_->setOpacity(0);
        twitterButton_->setPosition(w.width / 2 - 126, shareY);
        menu_widgets::onTap(twitterButton_.get(), [this]() { twitterPressed(); });
        messageWindow_->addChild(twitterButton_);
    }
}

void MainMenu::initMessageWindowGraphic(bool firstBackground, bool oneButton,
                                        const std::string* title, const std::string* text,
                                        const std::string* caption1, const std::string* caption2) {
    const bool classic = getCurrentSkin() == skin_classic;
    const bool firstUse = !messageWindow_;
    if (firstUse) {
        createMessageWindow();
        if (!messageWindow_) {
            return;
        }
    }
    messageWindow_->setSpriteFrame(windowPicture(classic, firstBackground));
    if (firstUse) {
        createWindowParts();
    }

    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        if (button != nullptr) {
            button->setEndedAction([this](engine::Node*) { closeWindow(messageWindow_.get()); });
        }
    }

    for (engine::Node* part : {static_cast<engine::Node*>(windowTitle_.get()),
                               static_cast<engine::Node*>(windowText_.get()),
                               static_cast<engine::Node*>(windowCaption1_.get()),
                               static_cast<engine::Node*>(windowCaption2_.get())}) {
        if (part != nullptr) {
            part->setVisible(true);
        }
    }
    if (!classic) {
        // Undo what an earlier message changed.
        menu_widgets::restyle(windowCaption1_.get(), boldFont, 34, engine::Color3B::red());
        menu_widgets::restyle(windowCaption2_.get(), regularFont, 34, engine::Color3B::red());
    }

    showIfText(windowTitle_.get(), title);
    if (windowText_) {
        windowText_->setVisible(text != nullptr);
        if (text != nullptr) {
            windowText_->setString(*text);
        }
    }
    showIfText(windowCaption1_.get(), caption1);
    showIfText(windowCaption2_.get(), caption2);

    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        if (button != nullptr) {
            button->setStatus(false);
            button->setVisible(false);
        }
    }
    // The extras belong to the share message only.
    std::vector<TouchableSprite*> extras{logoButton_.get(), facebookButton_.get(),
                                         twitterButton_.get()};
    for (const auto& promo : promoButtons_) {
        extras.push_back(promo.get());
    }
    for (TouchableSprite* extra : extras) {
        if (extra != nullptr) {
            extra->setVisible(false);
            extra->setStatus(false);
        }
    }
    const engine::Size w = windowSize();
    if (logoButton_) {
        logoButton_->setPosition(w.width / 2, w.height - (classic ? 45 : 16));
    }

    if (windowTitle_) {
        windowTitle_->setPosition(w.width / 2, w.height - 100);
    }
    if (windowText_) {
        windowText_->setPosition(w.width / 2, w.height / 2 - 18);
    }
    layoutWindow(oneButton);
}

void MainMenu::layoutWindow(bool oneButton) {
    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Size w = windowSize();
    const float captionY = classic ? 56 : 44;
    if (oneButtonSeparator_) {
        oneButtonSeparator_->setVisible(oneButton);
    }
    if (twoButtonSeparator_) {
        twoButtonSeparator_->setVisible(!oneButton);
    }
    if (oneButton) {
        if (windowCaption1_) {
            windowCaption1_->setPosition(w.width / 2, captionY);
        }
        if (windowCaption2_) {
            windowCaption2_->setVisible(false);
        }
    } else {
        if (windowCaption1_) {
            windowCaption1_->setPosition(w.width / 2 - 125, captionY);
        }
        if (windowCaption2_) {
            windowCaption2_->setPosition(w.width / 2 + 125, captionY);
        }
    }
    struct Slot {
        TouchableSprite* button;
        engine::Label* caption;
        bool used;
    };
    for (const Slot& slot : {Slot{windowButton1_.get(), windowCaption1_.get(), true},
                             Slot{windowButton2_.get(), windowCaption2_.get(), !oneButton}}) {
        if (slot.button == nullptr) {
            continue;
        }
        slot.button->setStatus(slot.used);
        // In the modern theme the buttons stay hidden under their red captions.
        slot.button->setVisible(slot.used && classic);
        if (slot.used && slot.caption != nullptr) {
            slot.button->setPosition(slot.caption->getPosition());
        }
    }
}

void MainMenu::showWindow(TouchableSprite* window, float delaySeconds) {
    if (window == nullptr) {
        return;
    }
    for (const auto& child : window->getChildren()) {
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            lines->stopAllChildActions();
            lines->runChildAction(sequence({delay(delaySeconds), fadeTo(0.25f, 255)}));
        } else {
            child->runAction(sequence({delay(delaySeconds), fadeTo(0.25f, 255)}));
        }
    }
    window->stopAllActions();
    window->setScale(0);
    window->runAction(sequence(
        {delay(delaySeconds), call([]() {
             if (ReversiGame* game = ReversiGame::sharedInstance()) {
                 game->playEffectAfterDelay("pop_up.mp3");
             }
         }),
         spawn({fadeTo(0.25f, 255),
                sequence({scaleTo(0.12f, 1.1f), scaleTo(0.12f, 0.9f), scaleTo(0.12f, 1.0f)})})}));
    if (dimLayer_) {
        const bool classic = getCurrentSkin() == skin_classic;
        dimLayer_->stopAllActions();
        dimLayer_->runAction(sequence({delay(delaySeconds), fadeTo(0.36f, classic ? 147 : 102)}));
    }
}

void MainMenu::closeWindow(TouchableSprite* window) {
    playTapSound();
    if (window == nullptr) {
        return;
    }
    if (window == messageWindow_.get()) {
        disarmWindowButtons();
    }
    for (const auto& child : window->getChildren()) {
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            lines->stopAllChildActions();
            lines->runChildAction(fadeTo(0.2f, 0));
        } else {
            child->runAction(fadeTo(0.2f, 0));
        }
    }
    window->stopAllActions();
    window->runAction(spawn({fadeTo(0.2f, 0), sequence({scaleTo(0.2f, 0), scaleTo(0, 1.0f)})}));
    if (dimLayer_) {
        dimLayer_->stopAllActions();
        dimLayer_->runAction(fadeTo(0.2f, 0));
    }
}

void MainMenu::disarmWindowButtons() {
    for (TouchableSprite* button : {windowButton1_.get(), windowButton2_.get()}) {
        if (button != nullptr) {
            button->setEndedAction([this](engine::Node*) { nullFunction(); });
        }
    }
}
