/*
 * Holds one line of typed UTF-8 text and draws it with two labels, a caret and an underline. Text
 * that is typed or assigned passes through the `utf8_text` helpers, which filter it and count it
 * by code point, before it lands in `text_`; `refresh()` then derives the picture from `text_`,
 * and `onChange` runs last. The keyboard listener is registered between `focus()` and `blur()`,
 * the touch listener between `onEnter()` and `onExit()`. `create()` hands out a field only after
 * `build()` has made the labels, caret and listeners the other methods rely on.
 */
#include "widgets/TextField.h"

#include <vector>

#include "engine/actions/ActionSteps.h"
#include "engine/base/Log.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/runtime/Director.h"

using namespace engine::steps;

namespace utf8_text {

namespace {

// The length of the well-formed sequence at `i`, or 0 for a broken one.
std::size_t sequenceLength(const std::string& text, std::size_t i) {
    // The cast matters where `char` is signed: a byte above 0x7F would be negative and pass the
    // test below as ASCII.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        return 1;
    }
    // The lead byte gives the length, so 0xE2 gives 3. Continuation bytes (0x80 to 0xBF), 0xC0 and
    // 0xC1 (overlong forms only) and 0xF5 upwards (beyond U+10FFFF) cannot start a character and
    // give 0.
    const std::size_t length = c >= 0xF0 && c <= 0xF4  ? 4
                               : c >= 0xE0 && c < 0xF0 ? 3
                               : c >= 0xC2 && c < 0xE0 ? 2
                                                       : 0;
    // A sequence cut short by the end of the text counts as broken; this test also keeps the reads
    // of `text[i + k]` below inside the string.
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // The length is at least 2 here, so this byte exists, and its range settles the remaining
    // cases: ED A0 80 would be the surrogate U+D800 and is refused, ED 9F BF (U+D7FF) passes.
    const auto c1 = static_cast<unsigned char>(text[i + 1]);
    // Overlong forms, UTF-16 surrogates and code points beyond U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90)) {
        return 0;
    }
    return length;
}

// C0 and C1 control characters and DEL.
bool isControl(const std::string& text, std::size_t i, std::size_t length) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (length == 1) {
        return c < 0x20 || c == 0x7F;
    }
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; C2 A0, the no-break space, is kept.
    return length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

}  // namespace

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    // The header counts one per pass while the body moves `i`, so a stray FF between "a" and "b"
    // makes three characters.
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t length = sequenceLength(text, i);
        i += length == 0 ? 1 : length;
    }
    return count;
}

std::string withoutLastCharacter(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    std::size_t end = text.size() - 1;
    // Back over the continuation bytes to the lead byte of the last character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 &&
           text.size() - end < 4) {
        --end;
    }
    // The sequence found must reach exactly to the end, otherwise only the last byte goes. E2 82
    // AC is removed whole (3 = 3); for "a" followed by a stray 80 the walk stops at "a", 1 differs
    // from 2, and just the 80 is dropped.
    if (sequenceLength(text, end) != text.size() - end) {
        end = text.size() - 1;
    }
    return text.substr(0, end);
}

// The limit counts kept characters only, so dropped ones use up no room: "a\nbc" with a limit of 2
// gives "ab". After a broken byte the scan moves on by a single byte, so a good character right
// behind it is still found.
std::string printableCharacters(const std::string& text, std::size_t limit) {
    std::string kept;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < limit;) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!isControl(text, i, length)) {
            kept.append(text, i, length);
            ++count;
        }
        i += length;
    }
    return kept;
}

}  // namespace utf8_text

namespace {

constexpr float caretWidth = 2;
constexpr float underlineHeight = 2;
// Space between the text and the line under it.
constexpr float underlineGap = 4;

}  // namespace

engine::RefPtr<TextField> TextField::create(const Style& style, float width,
                                            std::size_t maxCharacters, const std::string& hint) {
    engine::RefPtr<TextField> field = engine::makeRef<TextField>();
    if (!field->build(style, width, maxCharacters, hint)) {
        return nullptr;
    }
    return field;
}

bool TextField::build(const Style& style, float width, std::size_t maxCharacters,
                      const std::string& hint) {
    if (!engine::Node::init()) {
        return false;
    }
    // The field fades in and out with the window it sits in, text, caret and underline alike.
    setCascadeOpacityEnabled(true);
    style_ = style;
    width_ = width;
    maxCharacters_ = maxCharacters;
    label_ = engine::Label::createWithTTF("", style.font, style.fontSize);
    hintLabel_ = engine::Label::createWithTTF(hint, style.font, style.fontSize);
    if (!label_ || !hintLabel_) {
        engine::log("TextField: the font %s cannot be used", style.font.c_str());
        return false;
    }
    const float lineHeight = label_->getLineHeight();
    // From the bottom up: underline, gap, line of text. With a line height of 30 the field is 36
    // high and the labels, anchored at the middle of their left edge, sit at y = 6 + 15 = 21.
    setContentSize({width, lineHeight + underlineGap + underlineHeight});
    setAnchorPoint({0.5f, 0.5f});
    for (const engine::RefPtr<engine::Label>& text : {label_, hintLabel_}) {
        text->setAnchorPoint({0.0f, 0.5f});
        text->setPosition(0, underlineGap + underlineHeight + lineHeight / 2);
        addChild(text);
    }
    caret_ = engine::LayerColor::create({0, 0, 0, 255}, caretWidth, lineHeight * 0.8f);
    caret_->setVisible(false);
    addChild(caret_);
    underline_ = engine::LayerColor::create({0, 0, 0, 255}, width, underlineHeight);
    addChild(underline_);
    // Has to wait until both labels, the caret and the underline exist, because `setStyle()` uses
    // all four.
    setStyle(style);

    // Made once here, but registered only by `focus()`. The handlers capture a bare `this`, so the
    // listener must leave the dispatcher before the field goes; `onExit()` sees to that through
    // `blur()`.
    keys_ = engine::EventListenerKeyboard::create();
    keys_->onKeyPressed = [this](const std::string& key) { return handleKey(key); };
    keys_->onTextInput = [this](const std::string& text) {
        insertText(text);
        return true;
    };
    touches_ = engine::EventListenerTouchOneByOne::create();
    // The field only notes the tap that gives it the keyboard: the window around it keeps
    // the touch.
    touches_->onTouchBegan = [this](engine::Touch* touch) {
        const engine::Vec2 local = convertTouchToNodeSpace(touch);
        const engine::Size size = getContentSize();
        // The tap area reaches one field height below and above the field: for a height of 36, y
        // runs from -36 to 72. The width is not enlarged.
        if (isVisible() && local.x >= 0 && local.y >= -size.height && local.x <= size.width &&
            local.y <= size.height * 2) {
            focus();
        }
        return false;
    };
    refresh();
    return true;
}

void TextField::setStyle(const Style& style) {
    style_ = style;
    for (engine::Label* text : {label_.get(), hintLabel_.get()}) {
        text->setFontName(style.font);
        text->setFontSize(style.fontSize);
    }
    label_->setColor(style.textColour);
    hintLabel_->setColor(style.hintColour);
    caret_->setColor(style.textColour);
    underline_->setColor(style.lineColour);
    // A new font or size changes how much text fits, so the visible part and the caret's place are
    // worked out again.
    refresh();
}

void TextField::setHint(const std::string& hint) {
    hintLabel_->setString(hint);
}

std::size_t TextField::characterCount() const {
    return utf8_text::characterCount(text_);
}

// `onChange` also runs when the new text equals the old one, so a handler that calls `setText()`
// unconditionally would never come to an end.
void TextField::setText(const std::string& text) {
    text_ = utf8_text::printableCharacters(text, maxCharacters_);
    refresh();
    if (onChange) {
        onChange(text_);
    }
}

void TextField::insertText(const std::string& utf8) {
    // The `std::min` keeps the unsigned subtraction from wrapping. With a limit of 10 and 7
    // characters present there is room for 3, and a longer input is cut to its first 3 printable
    // characters.
    const std::size_t room = maxCharacters_ - std::min(maxCharacters_, characterCount());
    const std::string taken = utf8_text::printableCharacters(utf8, room);
    if (taken.empty()) {
        return;
    }
    text_ += taken;
    refresh();
    if (onChange) {
        onChange(text_);
    }
}

void TextField::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    text_ = utf8_text::withoutLastCharacter(text_);
    refresh();
    if (onChange) {
        onChange(text_);
    }
}

bool TextField::handleKey(const std::string& keyName) {
    if (keyName == "Backspace") {
        deleteBackward();
        return true;
    }
    // Return counts as handled even without an `onSubmit`, and the field keeps the keyboard unless
    // the handler calls `blur()`.
    if (keyName == "Return" || keyName == "Keypad Enter") {
        if (onSubmit) {
            // The handler may take the field away.
            engine::RefPtr<TextField> kept(this);
            onSubmit(text_);
        }
        return true;
    }
    // Letters, digits and the space arrive as text; the rest (Escape, arrows) stays for the
    // window around the field.
    return keyName.size() == 1 || keyName == "Space";
}

void TextField::refresh() {
    if (!label_) {
        return;
    }
    // A text wider than the field shows its end, where the caret is.
    std::string shown = text_;
    label_->setString(shown);
    // The label must hold the text before it can be measured, so each pass drops one character,
    // sets the rest and measures again. In a field 200 wide the text ends at 196 or less, and the
    // caret, placed 1 further and 2 wide, still fits. Only the copy is shortened; `text_` stays
    // whole.
    while (!shown.empty() && label_->getContentSize().width > width_ - caretWidth * 2) {
        // Drop the first character.
        std::size_t cut = 1;
        // Continuation bytes go together with their lead byte, so the label never receives half a
        // character.
        while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        shown.erase(0, cut);
        label_->setString(shown);
    }
    // Goes by `text_` and not by the shortened copy, so the hint stays away even if nothing of the
    // text fits.
    hintLabel_->setVisible(text_.empty());
    const float lineHeight = label_->getLineHeight();
    const float textWidth = text_.empty() ? 0 : label_->getContentSize().width;
    caret_->setPosition(textWidth + 1, underlineGap + underlineHeight + lineHeight * 0.1f);
}

// An earlier blink may have been stopped while the caret was transparent, so visibility and
// opacity are both reset before the one-second cycle starts.
void TextField::startBlink() {
    caret_->stopAllActions();
    caret_->setVisible(true);
    caret_->setOpacity(255);
    caret_->runAction(
        forever(sequence({delay(0.5f), opacityNow(0), delay(0.5f), opacityNow(255)})));
}

void TextField::focus() {
    if (focused_) {
        return;
    }
    // `focused_` pairs each registration and `TextInput::start()` with one removal and `stop()` in
    // `blur()`; repeated calls of either method do nothing.
    focused_ = true;
    engine::Director::getInstance()->getEventDispatcher()->addKeyboardListener(keys_, true);
    engine::TextInput::start();
    startBlink();
}

void TextField::blur() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    engine::Director::getInstance()->getEventDispatcher()->removeKeyboardListener(keys_.get());
    engine::TextInput::stop();
    caret_->stopAllActions();
    caret_->setVisible(false);
}

void TextField::onEnter() {
    engine::Node::onEnter();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        touches_, 1, this);
}

void TextField::onExit() {
    // Comes first so that a field leaving the scene does not keep text entry running or its
    // keyboard listener registered.
    blur();
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touches_.get());
    engine::Node::onExit();
}
