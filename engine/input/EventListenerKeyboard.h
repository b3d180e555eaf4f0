#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Receives key presses, each by its key's name (engine/input/KeyNames.h), and typed text.
// onKeyPressed answers whether the listener used the key; a used key goes to no listener after
// it. onTextInput gets what the keyboard typed, as UTF-8 (a character, or several from an input
// method or a script), and answers the same way.
class EventListenerKeyboard : public Ref {
  public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<bool(const std::string& keyName)> onKeyPressed;
    std::function<bool(const std::string& utf8)> onTextInput;

    bool isRegistered() const { return registered_; }

    EventListenerKeyboard() = default;

  private:
    friend class EventDispatcher;
    bool registered_ = false;
};

}  // namespace engine
