/*
 * Keeps one program-wide record of the backend, the on/off state and the last copied text, and
 * forwards changes to the backend if there is one.
 */
#include "engine/input/TextInput.h"

namespace engine {

namespace {

struct TextInputState {
    TextInputBackend* backend = nullptr;
    bool active = false;
    std::string copied;
};

TextInputState& state() {
    static TextInputState instance;
    return instance;
}

}  // namespace

void TextInput::installBackend(TextInputBackend* backend) {
    TextInputState& s = state();
    // The outgoing backend may be called here, so it must still be alive when it is replaced.
    if (s.backend != nullptr && s.active) {
        s.backend->stop();
    }
    s.backend = backend;
    s.active = false;
    if (s.backend != nullptr) {
        // Entry starts off: letters pressed on the menu are keys, not text.
        s.backend->stop();
    }
}

void TextInput::start() {
    TextInputState& s = state();
    s.active = true;
    if (s.backend != nullptr) {
        s.backend->start();
    }
}

// Does nothing when entry is already off, whereas a repeated start() reaches the backend again.
void TextInput::stop() {
    TextInputState& s = state();
    if (!s.active) {
        return;
    }
    s.active = false;
    if (s.backend != nullptr) {
        s.backend->stop();
    }
}

bool TextInput::isActive() {
    return state().active;
}

bool TextInput::setClipboardText(const std::string& text) {
    TextInputState& s = state();
    // A refused text leaves the earlier copy in place.
    if (s.backend != nullptr && !s.backend->setClipboardText(text)) {
        return false;
    }
    s.copied = text;
    return true;
}

const std::string& TextInput::lastCopiedText() {
    return state().copied;
}

}  // namespace engine
