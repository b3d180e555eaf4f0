#pragma once

#include <string>

namespace engine {

// What a platform does so that the player can type: turn text entry on and off (a phone shows
// its keyboard, a desktop its input method) and keep copied text on the system's clipboard.
// The text typed comes back through Director::handleTextInput.
class TextInputBackend {
  public:
    virtual ~TextInputBackend() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // False when the platform refused the text.
    virtual bool setClipboardText(const std::string& text) = 0;
};

// Text entry for the whole program: at most one field takes the keyboard at a time. Without an
// installed backend (a headless run) entry is only noted and the clipboard is kept in memory,
// so that a script sees what a player would have copied.
class TextInput {
  public:
    // The loop that owns `backend` installs it and removes it (null) before it goes.
    static void installBackend(TextInputBackend* backend);

    static void start();
    static void stop();
    static bool isActive();

    // Puts text on the clipboard; false when the platform refused it.
    static bool setClipboardText(const std::string& text);
    // The last text put on the clipboard by this program.
    static const std::string& lastCopiedText();
};

}  // namespace engine
