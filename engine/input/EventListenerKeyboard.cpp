/*
 * Creates keyboard listeners as counted references, unregistered and with empty handlers.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace engine {

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return makeRef<EventListenerKeyboard>();
}

}  // namespace engine
