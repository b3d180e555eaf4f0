// The menu's modal message window: the shared window with the menu's own extras (the maker's
// logo, the promotions and the share buttons), swallowing every touch around it while open.
#include "engine/base/Log.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"

using menu_widgets::ButtonLook;

// The callbacks capture this menu by pointer, so the variant must not be used after the menu is
// destroyed.
MessageWindow::Variant MainMenu::messageWindowVariant() {
    MessageWindow::Variant variant;
    variant.missingPictureLog = "MainMenu: the message window picture is missing";
    variant.position = [this]() { return winCenter_; };
    variant.zOrder = 4;
    variant.centredTexts = true;
    variant.blankText = " ";
    variant.classicButtonExtraWidth = 100;
    variant.classicButtonExtraHeight = 100;
    // At least half visible, so that it takes touches.
    variant.openFromOpacity = TouchableSprite::touchableOpacity;
    variant.buttonBegan = [this](engine::Node* node) { buttonTouchBegan(node); };
    variant.buttonCanceled = [this]() { buttonTouchCanceled(); };
    variant.closeRequested = [this](TouchableSprite* window) { closeWindow(window); };
    // The sound is played through the game object, so the window opens silently when there is no
    // game.
    variant.popSound = []() {
        if (ReversiGame* game = ReversiGame::sharedInstance()) {
            game->playEffectAfterDelay("pop_up.mp3");
        }
    };
    // Parts built here need a counterpart in hideExtras below, or they would stay visible and
    // touchable on messages they do not belong to.
    variant.buildExtras = [this](TouchableSprite* window, engine::Size size, bool classic) {
        createWindowExtras(window, size, classic);
        createOnlineWindowParts(window, size, classic);
    };
    variant.hideExtras = [this](engine::Size size, bool classic) {
        hideWindowExtras(size, classic);
        hideOnlineWindowParts();
    };
    return variant;
}

bool MainMenu::windowIsOpen() const {
    return messageWindow_.isOpen();
}

// Here w is the whole size of the window, not just its width. The promotions and share buttons
// start fully transparent, and the positions are in the window's own coordinates.
void MainMenu::createWindowExtras(TouchableSprite* window, engine::Size w, bool classic) {
    logoButton_ = menu_widgets::button(
        ButtonLook(classic ? "classic_logo_tallowbys.png" : "modern_logo_tallowbys.png")
            .priority(4));
    if (logoButton_) {
        menu_widgets::onTap(logoButton_.get(), [this]() { goToTallowby(); });
        window->addChild(logoButton_);
    }

    // The order matters: entry k goes with the picture numbered k + 1, the tag 40 + k and slot k
    // of promoButtons_.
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
        // Neighbours are 99 apart. In a window 600 wide the four centres lie at 103, 202, 301 and
        // 400.
        promo->setPosition(w.width / 2 + 1 + static_cast<float>(k - 2) * 99, classic ? 159 : 153);
        // The member pointer is copied for the lambda, since both the table and k are gone by the
        // time the button is tapped.
        auto handler = promoHandlers[k];
        menu_widgets::onTap(promo.get(), [this, handler]() { (this->*handler)(); });
        window->addChild(promo, 0, 40 + k);
        promoButtons_[static_cast<std::size_t>(k)] = promo;
    }

    // Both share buttons sit on this height, one on each side of the window's middle.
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
        window->addChild(facebookButton_);
    }
    if (twitterButton_) {
        twitterButton_->setOpacity(0);
        twitterButton_->setPosition(w.width / 2 - 126, shareY);
        menu_widgets::onTap(twitterButton_.get(), [this]() { twitterPressed(); });
        window->addChild(twitterButton_);
    }
}

// The extras belong to the share message only.
void MainMenu::hideWindowExtras(engine::Size w, bool classic) {
    // Entries may be null where a picture could not be made, so the loop below tests each one
    // before touching it.
    std::vector<TouchableSprite*> extras{logoButton_.get(), facebookButton_.get(),
                                         twitterButton_.get()};
    for (const auto& promo : promoButtons_) {
        extras.push_back(promo.get());
    }
    for (TouchableSprite* extra : extras) {
        if (extra != nullptr) {
            // Hiding is paired with switching off the status, so that a button which cannot be
            // seen does not take touches either.
            extra->setVisible(false);
            extra->setStatus(false);
        }
    }
    // The logo gets its place here and not when it is created, so this step also prepares it for a
    // later showing. In a window 500 high it lies at 455 in the classic theme and at 484 in the
    // modern one.
    if (logoButton_) {
        logoButton_->setPosition(w.width / 2, w.height - (classic ? 45 : 16));
    }
}

void MainMenu::initMessageWindowGraphic(bool firstBackground, bool oneButton,
                                        const std::string* title, const std::string* text,
                                        const std::string* caption1, const std::string* caption2) {
    // The skin is read at the moment of filling, and anything other than skin_classic, including
    // skin_none, counts as not classic. playTapSound() treats skin_none the other way round.
    messageWindow_.fill(this, getCurrentSkin() == skin_classic, firstBackground, oneButton, title,
                        text, caption1, caption2);
}

void MainMenu::showWindow(TouchableSprite* window, float delaySeconds) {
    messageWindow_.open(window, delaySeconds, true, dimLayer_.get(),
                        getCurrentSkin() == skin_classic);
}

// The tap sound plays for whichever window is closed, but the online state and the text field are
// cleared only for the message window itself. Both are settled before the closing starts, so the
// field has lost its focus by then.
void MainMenu::closeWindow(TouchableSprite* window) {
    playTapSound();
    if (window == messageWindow_.window()) {
        onlineWindow_ = OnlineWindow::none;
        if (windowField_) {
            windowField_->blur();
        }
    }
    messageWindow_.close(window, dimLayer_.get());
}

void MainMenu::disarmWindowButtons() {
    messageWindow_.disarmButtons();
}
