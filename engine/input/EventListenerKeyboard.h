#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Receives key presses, each by its key's name (engine/input/KeyNames.h). onKeyPressed answers
// whether the listener used the key; a used key goes to no listener after it.
class EventListenerKeyboard : public Ref {
  public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<bool(const std::string& keyName)> onKeyPressed;

    bool isRegistered() const { return registered_; }

    EventListenerKeyboard() = default;

  private:
    friend class EventDispatcher;
    bool registered_ = false;
};

}  // namespace engine
