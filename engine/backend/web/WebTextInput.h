#pragma once

#include <string>

#include "engine/input/TextInput.h"

namespace engine {

// Text entry in a browser (web_text_input.js): a hidden text box that takes the keyboard's
// focus while a field wants text, so that a phone opens its keyboard, and whose input, Enter
// and Backspace come to the engine as typed text and key presses. The clipboard is the
// browser's (navigator.clipboard, with the old copy command where that is missing).
class WebTextInput final : public TextInputBackend {
  public:
    void start() override;
    void stop() override;
    bool setClipboardText(const std::string& text) override;
};

}  // namespace engine
