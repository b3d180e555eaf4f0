/*
 * Builds the settings rows for one of two looks and ties them to the settings stored by the
 * platform. create() runs build(), which lays out every row, fills in the values, registers
 * refresh() as a settings listener and leaves the page hidden and disabled. A tap goes through the
 * row's button to rowTapped(), which writes the opposite of the stored value; the labels are
 * rewritten by refresh(). The page keeps no copy of any setting, so the platform's value is the
 * one that counts. Showing and enabling are separate: fadeTo() and showNow() change opacity,
 * setEnabled() controls touches.
 */
#include "scenes/menu/SettingsPage.h"

#include <algorithm>
#include <utility>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"

using namespace engine::steps;
using menu_widgets::ButtonLook;

namespace {

constexpr const char* ultraLight = "HelveticaNeueUltraLight.ttf";
constexpr const char* bold = "HelveticaNeueBold.ttf";

// Modern rows: a hairline under each, names from the left edge, values to the right edge.
constexpr float modernTop = 150;
// Row centres, measured from the page centre: 150, 50, -50, -150 and -250.
constexpr float modernStep = 100;
constexpr float modernHalfWidth = 270;
constexpr float modernFont = 48;
// Classic rows, inside the framed window.
constexpr float classicTop = 176;
// Row centres: 176, 68, -40, -148 and -256, so the middle row lies on the centre line of the
// frame.
constexpr float classicStep = 108;
constexpr float classicFrameCentre = -40;
constexpr float classicFrameHeightScale = 0.9f;
// Both edges are distances from the page centre, so a classic row is 240 + 258 = 498 points wide.
constexpr float classicNameLeft = 240;
constexpr float classicButtonRight = 258;
constexpr float classicButtonScale = 0.9f;
constexpr float classicNameFont = 32;
constexpr float classicValueFont = 28;
// The space kept between a row's name and its value.
constexpr float nameGap = 24;
// The page's fades; a name's press feedback runs beside them.
constexpr int fadeTag = 4711;

// Indexed by Row, so the order must follow the enum. A new setting needs a Row, a larger rowCount,
// a key here and a case in both valueText() and rowTapped().
constexpr const char* nameKeys[SettingsPage::rowCount] = {
    "SETTINGS_SOUND", "SETTINGS_PACE", "SETTINGS_HINTS", "SETTINGS_LAST_MOVE", "SETTINGS_THEME"};

std::string onOff(bool on) {
    return Localization::getString(on ? "SETTING_ON" : "SETTING_OFF");
}

}  // namespace

SettingsPage::SettingsPage() = default;

SettingsPage::~SettingsPage() {
    // The listener holds a bare pointer to the page, so it has to go before the page does. Zero
    // means build() stopped before registering one.
    if (settingsListener_ != 0) {
        PlatformCalls::removeSettingsListener(settingsListener_);
    }
}

engine::RefPtr<SettingsPage> SettingsPage::create(bool classic, engine::Size window, Hooks hooks) {
    engine::RefPtr<SettingsPage> page = engine::makeRef<SettingsPage>();
    // A page that fails halfway is dropped with its handle; it has no listener yet, as build()
    // registers that after the last row.
    if (!page->init() || !page->build(classic, window, std::move(hooks))) {
        return nullptr;
    }
    return page;
}

bool SettingsPage::build(bool classic, engine::Size window, Hooks hooks) {
    classic_ = classic;
    hooks_ = std::move(hooks);
    centre_ = {window.width / 2, window.height / 2};
    if (classic_) {
        frame_ = engine::Sprite::createWithSpriteFrameName("classic_window_2.png");
        // The highlight is one sprite shared by all classic rows; a press moves it to the pressed
        // button. In the modern look it stays null.
        highlight_ = engine::Sprite::createWithSpriteFrameName("classic_menu_small_tap.png");
        if (!frame_ || !highlight_) {
            return false;
        }
        // A little lower than the message window it is drawn as, to clear the title.
        frame_->setScaleY(classicFrameHeightScale);
        frame_->setPosition(centre_.x, centre_.y + classicFrameCentre);
        addChild(frame_, 0);
        // Same scale as the row buttons, so that it covers the pressed one exactly as drawn.
        highlight_->setScale(classicButtonScale);
        highlight_->setOpacity(0);
        // Drawing order of the page: frame and hairlines 0, buttons 1, names 2, highlight 3,
        // values 4. The highlight thus covers a button but not the value on it.
        addChild(highlight_, 3);
    }
    for (std::size_t i = 0; i < rowCount; ++i) {
        const float y = classic_ ? centre_.y + classicTop - classicStep * static_cast<float>(i)
                                 : centre_.y + modernTop - modernStep * static_cast<float>(i);
        if (!buildRow(static_cast<Row>(i), y)) {
            return false;
        }
    }
    // Needs all rows in place, since it also fits each name beside its value.
    refresh();
    settingsListener_ = PlatformCalls::addSettingsListener([this]() { refresh(); });
    showNow(false);
    setEnabled(false);
    return true;
}

bool SettingsPage::buildRow(Row row, float y) {
    RowWidgets& widgets = rows_[index(row)];
    const engine::Color3B white = engine::Color3B::white();
    const engine::Color3B black = engine::Color3B::black();
    widgets.name = menu_widgets::label(
        Localization::getString(nameKeys[index(row)]), classic_ ? bold : ultraLight,
        classic_ ? classicNameFont : modernFont, classic_ ? white : black);
    widgets.value = menu_widgets::label(valueText(row), classic_ ? bold : ultraLight,
                                        classic_ ? classicValueFont : modernFont,
                                        classic_ ? white : engine::Color3B::red());
    if (!widgets.name || !widgets.value) {
        return false;
    }
    // Names grow to the right from their left edge. Modern values grow to the left from the right
    // edge, classic ones stay centred on their button.
    widgets.name->setAnchorPoint({0.0f, 0.5f});
    widgets.value->setAnchorPoint({classic_ ? 0.5f : 1.0f, 0.5f});

    if (classic_) {
        // A solid button carries the value; the whole row, name included, takes the tap.
        // The lit picture is the button itself: switching to it and back is what reports the
        // end of a press, which puts the highlight away.
        widgets.button = menu_widgets::button(ButtonLook("classic_menu_small_button.png")
                                                  .lit("classic_menu_small_button.png")
                                                  .priority(4));
        if (!widgets.button) {
            return false;
        }
        widgets.button->setScale(classicButtonScale);
        // The width as drawn. For a picture 200 points wide it is 180, which puts the button's
        // centre at 258 - 90 = 168 right of the page centre.
        const float buttonWidth = widgets.button->getContentSize().width * classicButtonScale;
        const float buttonX = centre_.x + classicButtonRight - buttonWidth / 2;
        widgets.button->setPosition(buttonX, y);
        // The rest of the row, divided by the scale because the button is scaled. With the 180
        // points above, (498 - 180) / 0.9 is about 353, and (200 + 353) * 0.9 gives the full 498
        // again.
        widgets.button->setAdditionalTouchArea(
            (classicNameLeft + classicButtonRight - buttonWidth) / classicButtonScale, 20);
        // Anchored at the right edge, so the added width reaches left over the name.
        widgets.button->setTouchAnchorPoint({1.0f, 0.5f});
        widgets.name->setPosition(centre_.x - classicNameLeft, y);
        widgets.value->setPosition(buttonX, y);
    } else {
        // An invisible touch area over the whole row, as the modern items are.
        widgets.button = menu_widgets::button(ButtonLook("modern_fishka_white.png")
                                                  .lit("modern_fishka_white.png")
                                                  .extraArea(2 * modernHalfWidth - 68, 30)
                                                  .withoutOpacityControl()
                                                  .priority(4));
        widgets.rule = engine::Sprite::createWithSpriteFrameName("modern_separator_black.png");
        if (!widgets.button || !widgets.rule) {
            return false;
        }
        widgets.button->setPosition(centre_.x, y);
        // Stretches the hairline to the row's 540 points, whatever the width of its picture.
        widgets.rule->setScaleX(2 * modernHalfWidth / widgets.rule->getContentSize().width);
        // Half a step below the row, midway to the next one.
        widgets.rule->setPosition(centre_.x, y - modernStep / 2);
        addChild(widgets.rule, 0);
        widgets.name->setPosition(centre_.x - modernHalfWidth, y);
        widgets.value->setPosition(centre_.x + modernHalfWidth, y);
    }
    // Modern rows answer a press on their name; classic ones on the button itself, which
    // reaches the callbacks as their node (a handle to it kept there would keep it alive).
    engine::RefPtr<engine::Label> name = classic_ ? nullptr : widgets.name;
    widgets.button->setBeganAction([this, name](engine::Node* button) {
        engine::Node* pressed = name ? static_cast<engine::Node*>(name.get()) : button;
        if (highlight_) {
            // Stops the fade left from an earlier release, which would otherwise dim the highlight
            // during this press.
            highlight_->stopAllActions();
            highlight_->setPosition(pressed->getPosition());
            highlight_->setOpacity(255);
        }
        if (hooks_.pressBegan) {
            hooks_.pressBegan(pressed);
        }
    });
    widgets.button->setCanceledAction([this, name](engine::Node* button) {
        engine::Node* pressed = name ? static_cast<engine::Node*>(name.get()) : button;
        if (highlight_) {
            // Qualified, because inside the class the plain name fadeTo finds the page's own
            // method.
            highlight_->runAction(easeOut(engine::steps::fadeTo(0.2f, 0), 3));
        }
        if (hooks_.pressEnded) {
            hooks_.pressEnded(pressed);
        }
    });
    // The row is captured by value; rowTapped() decides what the tap means.
    menu_widgets::onTap(widgets.button.get(), [this, row]() { rowTapped(row); });
    addChild(widgets.button, 1);
    addChild(widgets.name, 2);
    addChild(widgets.value, 4);
    return true;
}

// Reads the stored setting on each call, so the text is current whenever refresh() asks for it.
std::string SettingsPage::valueText(Row row) {
    switch (row) {
        case Row::sound:
            return onOff(PlatformCalls::isSoundOn());
        case Row::pace:
            return Localization::getString(PlatformCalls::isFastPace() ? "PACE_FAST"
                                                                       : "PACE_NORMAL");
        case Row::hints:
            return onOff(PlatformCalls::areMoveHintsShown());
        case Row::lastMoveMark:
            return onOff(PlatformCalls::isLastMoveMarkShown());
        case Row::theme:
            return Localization::getString(PlatformCalls::isClassicSkin() ? "CLASSIC_THEME"
                                                                          : "MODERN_THEME");
    }
    // Reached just for a value outside the enum. With no default case, a compiler that checks enum
    // switches can point out a Row without a text.
    return {};
}

// Toggles by reading the stored value, not the label. The labels are not touched here: refresh(),
// registered as the settings listener, rewrites them.
void SettingsPage::rowTapped(Row row) {
    if (!enabled_) {
        return;
    }
    switch (row) {
        case Row::sound:
            PlatformCalls::setSoundOn(!PlatformCalls::isSoundOn());
            break;
        case Row::pace:
            PlatformCalls::setFastPace(!PlatformCalls::isFastPace());
            break;
        case Row::hints:
            PlatformCalls::setMoveHintsShown(!PlatformCalls::areMoveHintsShown());
            break;
        case Row::lastMoveMark:
            PlatformCalls::setLastMoveMarkShown(!PlatformCalls::isLastMoveMarkShown());
            break;
        case Row::theme:
            if (hooks_.openThemes) {
                hooks_.openThemes();
            }
            // Opening the themes changes no setting, so the tapped hook is skipped.
            return;
    }
    // After the change, so that turning the sound on is heard and turning it off is not.
    if (hooks_.tapped) {
        hooks_.tapped();
    }
}

void SettingsPage::refresh() {
    for (std::size_t i = 0; i < rowCount; ++i) {
        const Row row = static_cast<Row>(i);
        if (rows_[i].value) {
            // The text goes in first, because the room for a modern name depends on the width of
            // the new value.
            rows_[i].value->setString(valueText(row));
            fitName(row);
        }
    }
}

// Shrinks a name that is too wide and never enlarges one. In a modern row with a value 96 points
// wide the room is 540 - 96 - 24 = 420, so a name of 500 points is scaled to 0.84. The scale is
// worked out afresh each time, so a name gets its full size back when a shorter value leaves
// enough room.
void SettingsPage::fitName(Row row) {
    RowWidgets& widgets = rows_[index(row)];
    const float nameWidth = widgets.name->getContentSize().width;
    float room = 0;
    if (classic_) {
        const float buttonWidth = widgets.button->getContentSize().width * classicButtonScale;
        // The value sits on the button here, so the button's width counts and not the text's.
        room = classicNameLeft + classicButtonRight - buttonWidth - nameGap;
    } else {
        room = 2 * modernHalfWidth - widgets.value->getContentSize().width - nameGap;
    }
    widgets.name->setScale(nameWidth > room && nameWidth > 0 ? room / nameWidth : 1.0f);
}

void SettingsPage::setEnabled(bool enabled) {
    // Kept beside the buttons' own status, as rowTapped() checks it again before it changes
    // anything.
    enabled_ = enabled;
    for (const RowWidgets& widgets : rows_) {
        if (widgets.button) {
            widgets.button->setStatus(enabled);
        }
    }
}

void SettingsPage::fadeTo(std::uint8_t opacity, float seconds, float delaySeconds) {
    for (const auto& child : getChildren()) {
        // The highlight belongs to the presses; fading it in with the page would light up a row
        // nobody touched.
        if (child.get() == highlight_.get()) {
            continue;
        }
        // The modern touch areas stay invisible.
        const bool touchArea = !classic_ && dynamic_cast<TouchableSprite*>(child.get()) != nullptr;
        // Stops the page's previous fade alone. Stopping all actions would cut off a press
        // feedback still running on a name.
        child->stopActionByTag(fadeTag);
        engine::Action* fade = child->runAction(sequence(
            {delay(delaySeconds), engine::steps::fadeTo(seconds, touchArea ? 0 : opacity)}));
        if (fade != nullptr) {
            fade->setTag(fadeTag);
        }
    }
}

// Sets the end state without a fade. Unlike fadeTo() it stops all actions of the parts, so that no
// running fade can change the opacity afterwards.
void SettingsPage::showNow(bool shown) {
    for (const auto& child : getChildren()) {
        child->stopAllActions();
        const bool touchArea = !classic_ && dynamic_cast<TouchableSprite*>(child.get()) != nullptr;
        // The highlight starts dark even on a shown page, and modern touch areas are kept
        // invisible.
        const bool visible = shown && !touchArea && child.get() != highlight_.get();
        child->setOpacity(visible ? 255 : 0);
    }
}
