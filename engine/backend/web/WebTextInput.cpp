#include "engine/backend/web/WebTextInput.h"

#include <emscripten/emscripten.h>

#include <optional>

#include "engine/input/KeyNames.h"
#include "engine/runtime/Director.h"

extern "C" {
void engine_web_text_input_start();
void engine_web_text_input_stop();
int engine_web_clipboard_write(const char* text);

// What the hidden text box hands over: typed text, and the keys that edit it.
EMSCRIPTEN_KEEPALIVE void engine_web_text_typed(const char* utf8) {
    if (utf8 != nullptr && utf8[0] != '\0') {
        engine::Director::getInstance()->handleTextInput(utf8);
    }
}

EMSCRIPTEN_KEEPALIVE void engine_web_key_pressed(const char* name) {
    if (name == nullptr) {
        return;
    }
    // Only the keys the engine knows; the page sends the browser's names of a few.
    if (const std::optional<std::string> key = engine::key_names::canonical(name)) {
        engine::Director::getInstance()->handleKeyPressed(*key);
    }
}
}

namespace engine {

void WebTextInput::start() {
    engine_web_text_input_start();
}

void WebTextInput::stop() {
    engine_web_text_input_stop();
}

bool WebTextInput::setClipboardText(const std::string& text) {
    return engine_web_clipboard_write(text.c_str()) != 0;
}

}  // namespace engine
