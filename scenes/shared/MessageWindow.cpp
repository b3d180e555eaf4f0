/*
 * Runs a pop-up message with a title, a body and one or two buttons, whose differences between
 * uses come from the Variant's values and callbacks. fill() creates the window on first use, then
 * puts in the texts and lays out the buttons; open() fades and pops it in, and close() or
 * quickClose() takes it away. The nodes are kept between messages, so each fill() has to undo what
 * the last message and its closing left behind. open() and the closing methods also accept another
 * window, and then leave this object's buttons and showing state alone.
 */
#include "scenes/shared/MessageWindow.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"

using namespace engine::steps;

namespace {

// How long an opening window and its parts take to fade in.
constexpr float popFadeSeconds = 0.25f;

constexpr const char* boldFont = "HelveticaNeueBold.ttf";
constexpr const char* regularFont = "HelveticaNeue.ttf";
constexpr const char* lightFont = "HelveticaNeueLight.ttf";

// Each theme has two backgrounds; fill() chooses between them for every message.
const char* windowPicture(bool classic, bool first) {
    if (classic) {
        return first ? "classic_window_1.png" : "classic_window_2.png";
    }
    return first ? "modern_window_1.png" : "modern_window_2.png";
}

// A null text hides the label, while an empty string still counts as a text and leaves it visible.
void showIfText(engine::Label* label, const std::string* text) {
    if (label == nullptr) {
        return;
    }
    label->setVisible(text != nullptr);
    if (text != nullptr) {
        label->setString(*text);
    }
}

// Fades every part of a window; the lines of a multi-line body fade one by one.
void fadeChildrenTo(engine::Node* window, float delaySeconds, float seconds, std::uint8_t opacity) {
    for (const auto& child : window->getChildren()) {
        // Earlier fades are stopped first, so that a close during an opening does not leave two
        // fades working against each other.
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            // The lines of the body run actions of their own, which stopping the label's actions
            // is not relied on to end.
            lines->stopAllChildActions();
            lines->runChildAction(sequence({delay(delaySeconds), fadeTo(seconds, opacity)}));
        } else {
            child->runAction(sequence({delay(delaySeconds), fadeTo(seconds, opacity)}));
        }
    }
}

}  // namespace

MessageWindow::MessageWindow(Variant variant) : variant_(std::move(variant)) {}

// Buttons count from 1; any other index gives null.
TouchableSprite* MessageWindow::button(int index) const {
    return index == 1 ? button1_.get() : index == 2 ? button2_.get() : nullptr;
}

engine::Size MessageWindow::size() const {
    // Zero before the window is built. After that it follows the current background picture.
    return window_ ? window_->getContentSize() : engine::Size{};
}

bool MessageWindow::isOpen() const {
    // Goes by what is on screen, not by showing_: a window still fading in counts as open once it
    // reaches the variant's opacity.
    return window_ && window_->isVisible() && window_->getOpacity() >= variant_.openFromOpacity;
}

// Lets go of the handles without removing nodes from their parent. With window_ null, the next
// fill() builds everything anew and may use another theme.
void MessageWindow::forget() {
    window_ = nullptr;
    title_ = nullptr;
    text_ = nullptr;
    caption1_ = nullptr;
    caption2_ = nullptr;
    button1_ = nullptr;
    button2_ = nullptr;
    oneButtonSeparator_ = nullptr;
    twoButtonSeparator_ = nullptr;
    showing_ = false;
}

// Makes the bare window, transparent until open(). Its parts follow in buildParts(), once fill()
// has set the background.
bool MessageWindow::build(engine::Node* parent, bool classic) {
    window_ =
        TouchableSprite::createWithFrame(windowPicture(classic, true), 0, 500, 1000, true, true, 4);
    if (!window_) {
        engine::log("%s", variant_.missingPictureLog.c_str());
        return false;
    }
    window_->setPriority(4);
    window_->setOpacity(0);
    window_->setPosition(variant_.position ? variant_.position() : engine::Vec2{});
    parent->addChild(window_, variant_.zOrder);
    return true;
}

// The label starts with the variant's blank text; fill() puts in the real one. The result may be
// null, which the code using the labels checks for.
engine::RefPtr<engine::Label> MessageWindow::makeLabel(const std::string& font, float size,
                                                       engine::Color3B colour) const {
    engine::RefPtr<engine::Label> made =
        variant_.centredTexts ? engine::Label::createWithTTF(variant_.blankText, font, size, {},
                                                             engine::TextHAlignment::center,
                                                             engine::TextVAlignment::center)
                              : engine::Label::createWithTTF(variant_.blankText, font, size);
    if (made) {
        made->setColor(colour);
    }
    return made;
}

// Runs once per built window. A part that cannot be made stays null and is skipped from then on,
// so a missing picture or font costs that part and not the whole message.
void MessageWindow::buildParts(bool classic) {
    const engine::Color3B textColour =
        classic ? engine::Color3B::white() : engine::Color3B::black();
    const engine::Color3B captionColour =
        classic ? engine::Color3B::white() : engine::Color3B::red();

    title_ = makeLabel(boldFont, classic ? 48 : 34, textColour);
    text_ = MyLabel::createWithTTF(variant_.blankText, classic ? regularFont : lightFont, 30, -6);
    if (text_) {
        text_->setColor(textColour);
    }
    caption1_ = makeLabel(boldFont, 34, captionColour);
    caption2_ = makeLabel(classic ? boldFont : regularFont, 34, captionColour);

    // In the modern theme the buttons are never shown and take touches whatever their opacity:
    // the red captions are the buttons a player sees.
    const char* buttonPicture =
        classic ? "classic_menu_small_button.png" : "modern_facebook_button.png";
    // Loops over the addresses of the members, so that each new button is stored in button1_ or
    // button2_ itself.
    for (auto* button : {&button1_, &button2_}) {
        *button = TouchableSprite::createWithFrame(
            buttonPicture, 0, classic ? variant_.classicButtonExtraWidth : 0,
            classic ? variant_.classicButtonExtraHeight : 100, classic, false, 3);
        if (!*button) {
            continue;
        }
        (*button)->setLitTexture(buttonPicture);
        (*button)->setPriority(3);
        (*button)->setBeganAction([this](engine::Node* node) {
            // The callback is looked up at the time of the press, through this object, which
            // therefore has to outlive its buttons.
            if (variant_.buttonBegan) {
                variant_.buttonBegan(node);
            }
        });
        (*button)->setCanceledAction([this](engine::Node*) {
            if (variant_.buttonCanceled) {
                variant_.buttonCanceled();
            }
        });
    }

    if (!classic) {
        oneButtonSeparator_ =
            engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_1button.png");
        twoButtonSeparator_ =
            engine::Sprite::createWithSpriteFrameName("modern_window_1_separator_2button.png");
    }

    const engine::Size w = size();
    for (const auto& separator : {oneButtonSeparator_, twoButtonSeparator_}) {
        if (separator) {
            separator->setPosition(w.width / 2, 143);
        }
    }
    // Buttons and separators come before the texts, so that the captions are added after the
    // buttons they lie on.
    const std::vector<engine::Node*> parts{
        button1_.get(), button2_.get(), oneButtonSeparator_.get(), twoButtonSeparator_.get(),
        title_.get(),   text_.get(),    caption1_.get(),           caption2_.get()};
    for (engine::Node* part : parts) {
        if (part == nullptr) {
            continue;
        }
        // Parts start transparent; open() fades them in together with the window.
        part->setOpacity(0);
        window_->addChild(engine::RefPtr<engine::Node>(part));
    }
    // Extras come last, when the window has its size and all its standard parts.
    if (variant_.buildExtras) {
        variant_.buildExtras(window_.get(), w, classic);
    }
}

// Prepares the next message but does not show it. Null texts hide their labels. It returns false
// when the window cannot be built, and a missing part does not make it fail.
bool MessageWindow::fill(engine::Node* parent, bool classic, bool firstBackground, bool oneButton,
                         const std::string* title, const std::string* text,
                         const std::string* caption1, const std::string* caption2) {
    // Noted before build(), which sets window_ and would make the later test for first use fail.
    const bool firstUse = !window_;
    if (firstUse && !build(parent, classic)) {
        return false;
    }
    const char* picture = windowPicture(classic, firstBackground);
    if (variant_.swapsNormalPicture) {
        window_->setNormalTexture(picture);
    } else {
        window_->setSpriteFrame(picture);
    }
    // Has to follow the change of picture, because the separators and extras are placed by the
    // window's size.
    if (firstUse) {
        buildParts(classic);
    }

    for (TouchableSprite* button : {button1_.get(), button2_.get()}) {
        if (button != nullptr) {
            // Set again for each message, since closing replaces these handlers with one that does
            // nothing.
            button->setEndedAction([this](engine::Node*) {
                if (variant_.closeRequested) {
                    variant_.closeRequested(window_.get());
                }
            });
        }
    }

    for (engine::Node* part :
         {static_cast<engine::Node*>(title_.get()), static_cast<engine::Node*>(text_.get()),
          static_cast<engine::Node*>(caption1_.get()),
          static_cast<engine::Node*>(caption2_.get())}) {
        // An earlier layout for one button may have hidden the second caption.
        if (part != nullptr) {
            part->setVisible(true);
        }
    }
    if (!classic) {
        // Undo what an earlier message changed.
        for (const auto& [caption, font] :
             {std::pair{caption1_.get(), boldFont}, std::pair{caption2_.get(), regularFont}}) {
            if (caption != nullptr) {
                caption->setFontName(font);
                caption->setFontSize(34);
                caption->setColor(engine::Color3B::red());
            }
        }
    }

    showIfText(title_.get(), title);
    // The same rule as showIfText(), written out because the body is a MyLabel.
    if (text_) {
        text_->setVisible(text != nullptr);
        if (text != nullptr) {
            text_->setString(*text);
        }
    }
    showIfText(caption1_.get(), caption1);
    showIfText(caption2_.get(), caption2);

    for (TouchableSprite* button : {button1_.get(), button2_.get()}) {
        if (button != nullptr) {
            // Both buttons are switched off first; layOut() turns on those the message uses.
            button->setStatus(false);
            button->setVisible(false);
        }
    }
    const engine::Size w = size();
    if (variant_.hideExtras) {
        variant_.hideExtras(w, classic);
    }
    if (title_) {
        // Placed anew each time, as the two backgrounds may differ in size. On a window of 500 by
        // 400 the title goes to (250, 300) and the body to (250, 182).
        title_->setPosition(w.width / 2, w.height - 100);
    }
    if (text_) {
        text_->setPosition(w.width / 2, w.height / 2 - 18);
    }
    layOut(classic, oneButton);
    return true;
}

// Places the captions first and then moves each used button onto its caption. A single caption is
// centred; two stand 125 points either side of the middle, at 125 and 375 on a window 500 wide.
void MessageWindow::layOut(bool classic, bool oneButton) {
    const engine::Size w = size();
    const float captionY = classic ? 56 : 44;
    if (oneButtonSeparator_) {
        oneButtonSeparator_->setVisible(oneButton);
    }
    if (twoButtonSeparator_) {
        twoButtonSeparator_->setVisible(!oneButton);
    }
    if (oneButton) {
        if (caption1_) {
            caption1_->setPosition(w.width / 2, captionY);
        }
        if (caption2_) {
            caption2_->setVisible(false);
        }
    } else {
        if (caption1_) {
            caption1_->setPosition(w.width / 2 - 125, captionY);
        }
        if (caption2_) {
            caption2_->setPosition(w.width / 2 + 125, captionY);
        }
    }
    struct Slot {
        TouchableSprite* button;
        engine::Label* caption;
        bool used;
    };
    for (const Slot& slot : {Slot{button1_.get(), caption1_.get(), true},
                             Slot{button2_.get(), caption2_.get(), !oneButton}}) {
        if (slot.button == nullptr) {
            continue;
        }
        // Status and visibility are separate on purpose: a used modern button takes touches while
        // it stays hidden.
        slot.button->setStatus(slot.used);
        // Buttons lie under their captions; in the modern theme they stay hidden.
        slot.button->setVisible(slot.used && classic);
        if (slot.used && slot.caption != nullptr) {
            slot.button->setPosition(slot.caption->getPosition());
        }
    }
}

// Expects a window that is already filled. The delay holds back the window, its parts, the sound
// and the dimmer alike, so they start together.
void MessageWindow::open(TouchableSprite* window, float delaySeconds, bool withSound,
                         engine::Node* dimmer, bool classic) {
    if (window == nullptr) {
        return;
    }
    if (window == window_.get()) {
        showing_ = true;
    }
    // Modern buttons are faded as well, but layOut() has made them invisible, so they do not
    // appear.
    fadeChildrenTo(window, delaySeconds, popFadeSeconds, 255);
    window->stopAllActions();
    if (variant_.opensFromNothing) {
        window->setVisible(true);
        window->setOpacity(0);
    }
    // The window grows from nothing, overshoots to 1.1, dips to 0.9 and settles at 1.0, in 0.36
    // seconds; the fade beside it is done after 0.25.
    window->setScale(0.0f);
    std::vector<Step> steps{delay(delaySeconds)};
    if (withSound) {
        // A step after the delay, so that the sound comes with the pop and is dropped if the
        // window is closed before then.
        steps.push_back(call([this]() {
            if (variant_.popSound) {
                variant_.popSound();
            }
        }));
    }
    steps.push_back(spawn({fadeTo(popFadeSeconds, 255),
                           sequence({scaleTo(0.12f, 1.1f), scaleTo(0.12f, 0.9f),
                                     scaleTo(0.12f, 1.0f)})}));
    window->runAction(sequence(steps));
    if (variant_.buttonsWaitUntilSeen && window == window_.get()) {
        // The buttons come on as the window passes the opacity at which its own touch area
        // does. Run on the window, so that closing it first (which stops its actions) keeps
        // them off.
        TouchableSprite* first = button1_.get();
        TouchableSprite* second = button2_.get();
        // Read before disableButtons(), which would erase what layOut() chose. Without this a
        // message with one button would get its second one switched on as well.
        const bool firstUsed = first != nullptr && !first->isDisabled();
        const bool secondUsed = second != nullptr && !second->isDisabled();
        disableButtons();
        // The fade is linear from 0 to 255, so the threshold's share of 255 is also its share of
        // the fade time. With a delay of 0.5 and a threshold of 51 it would be 0.5 + 0.25 * 0.2 =
        // 0.55 seconds.
        const float seen =
            delaySeconds + popFadeSeconds * TouchableSprite::touchableOpacity / 255.0f;
        window->runAction(sequence({delay(seen), call([first, second, firstUsed, secondUsed]() {
                                        if (first != nullptr) {
                                            first->setStatus(firstUsed);
                                        }
                                        if (second != nullptr) {
                                            second->setStatus(secondUsed);
                                        }
                                    })}));
    }
    if (dimmer != nullptr) {
        dimmer->stopAllActions();
        // Takes 0.36 seconds, as long as the three scale steps of the pop.
        dimmer->runAction(sequence({delay(delaySeconds), fadeTo(0.36f, classic ? 147 : 102)}));
    }
}

// Fades and shrinks the window within 0.2 seconds. The window and its parts stay attached for the
// next fill().
void MessageWindow::close(TouchableSprite* window, engine::Node* dimmer) {
    if (window == nullptr) {
        return;
    }
    if (window == window_.get()) {
        showing_ = false;
        // A second tap while the window shrinks must not act again.
        disarmButtons();
        if (variant_.closingDisablesButtons) {
            disableButtons();
        }
    }
    fadeChildrenTo(window, 0.0f, 0.2f, 0);
    // Also drops steps of an opening still under way, including the one that would switch the
    // buttons on.
    window->stopAllActions();
    window->runAction(
        spawn({fadeTo(0.2f, 0), sequence({scaleTo(0.2f, 0.0f), scaleTo(0.0f, 1.0f)})}));
    if (dimmer != nullptr) {
        dimmer->stopAllActions();
        dimmer->runAction(fadeTo(0.2f, 0));
    }
}

// For a window that is refilled while it is open: the parts fade up to full again, without the pop
// and without touching the window's own scale or opacity.
void MessageWindow::revealRefilled() {
    if (window_) {
        fadeChildrenTo(window_.get(), 0.0f, 0.15f, 255);
    }
}

// Closes without animation, leaving the window as close() does at its end: transparent and at full
// scale.
void MessageWindow::quickClose(TouchableSprite* window, engine::Node* dimmer) {
    if (window == nullptr) {
        return;
    }
    if (window == window_.get()) {
        showing_ = false;
        disarmButtons();
        disableButtons();
    }
    for (const auto& child : window->getChildren()) {
        // A fade still running on a part would go on after the window is gone.
        child->stopAllActions();
        if (auto* lines = dynamic_cast<MyLabel*>(child.get())) {
            lines->stopAllChildActions();
            lines->setOpacity(0);
        }
    }
    window->stopAllActions();
    window->setOpacity(0);
    window->setScale(1.0f);
    if (dimmer != nullptr) {
        dimmer->stopAllActions();
        dimmer->setOpacity(0);
    }
}

// Puts a handler that does nothing in place of the close request, so that a late tap cannot ask
// for closing twice. The next fill() sets the real one again.
void MessageWindow::disarmButtons() {
    for (TouchableSprite* button : {button1_.get(), button2_.get()}) {
        if (button != nullptr) {
            button->setEndedAction(&MessageWindow::nullFunction);
        }
    }
}

void MessageWindow::disableButtons() {
    // An invisible modern button takes touches whatever its opacity: a closed window's buttons
    // must not answer taps on what lies beneath.
    for (TouchableSprite* button : {button1_.get(), button2_.get()}) {
        if (button != nullptr) {
            // A later layOut() turns the needed buttons back on.
            button->setStatus(false);
        }
    }
}
