#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/Color3B.h"
#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"

// A one-line text field: the text typed, a grey hint while it is empty, a blinking caret at the
// end while it takes the keyboard, and a line under it. Backspace takes away the last character
// (a whole UTF-8 sequence), Return hands the text to `onSubmit`; control characters, broken
// UTF-8 and characters beyond the length limit are not taken. A tap on the field gives it the
// keyboard. Its size is the width given and one line of the font; anchor at the centre.
class TextField : public engine::Node {
  public:
    struct Style {
        std::string font;
        float fontSize = 30;
        engine::Color3B textColour = engine::Color3B::black();
        engine::Color3B hintColour{150, 150, 150};
        engine::Color3B lineColour = engine::Color3B::black();
    };

    // Null (logged) when the font cannot be used.
    static engine::RefPtr<TextField> create(const Style& style, float width,
                                            std::size_t maxCharacters, const std::string& hint);

    const std::string& getText() const { return text_; }
    // Replaces the text (cut to the limit, cleaned as typing is).
    void setText(const std::string& text);
    void setHint(const std::string& hint);
    void setStyle(const Style& style);
    std::size_t maxCharacters() const { return maxCharacters_; }
    // Characters (code points), not bytes.
    std::size_t characterCount() const;

    // Takes the keyboard (text entry starts) or gives it back. A field that leaves the running
    // scene gives it back.
    void focus();
    void blur();
    bool isFocused() const { return focused_; }

    // What typing does, as the keyboard delivers it.
    void insertText(const std::string& utf8);
    void deleteBackward();

    std::function<void(const std::string& text)> onSubmit;
    // Every change of the text.
    std::function<void(const std::string& text)> onChange;

    void onEnter() override;
    void onExit() override;

    engine::Label* textLabel() const { return label_.get(); }
    engine::Label* hintLabel() const { return hintLabel_.get(); }
    engine::Node* caret() const { return caret_.get(); }

    TextField() = default;

  private:
    bool build(const Style& style, float width, std::size_t maxCharacters, const std::string& hint);
    bool handleKey(const std::string& keyName);
    void refresh();
    void startBlink();

    Style style_;
    float width_ = 0;
    std::size_t maxCharacters_ = 0;
    std::string text_;
    bool focused_ = false;
    engine::RefPtr<engine::Label> label_;
    engine::RefPtr<engine::Label> hintLabel_;
    engine::RefPtr<engine::LayerColor> caret_;
    engine::RefPtr<engine::LayerColor> underline_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touches_;
};

// UTF-8 helpers of the field, apart so that they can be tested alone.
namespace utf8_text {

// Code points in well-formed UTF-8 (a broken byte counts as one).
std::size_t characterCount(const std::string& text);
// The text without its last code point.
std::string withoutLastCharacter(const std::string& text);
// The well-formed, printable characters of `text` (no control characters), at most `limit`.
std::string printableCharacters(const std::string& text, std::size_t limit);

}  // namespace utf8_text
