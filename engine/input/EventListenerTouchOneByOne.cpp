/*
 * Creates touch listeners, and looks up or drops the touch ids that one has claimed.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return makeRef<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touchId) !=
           claimedTouches_.end();
}

// Removes every entry equal to the id; an id not in the list changes nothing.
void EventListenerTouchOneByOne::forgetClaim(int touchId) {
    claimedTouches_.erase(std::remove(claimedTouches_.begin(), claimedTouches_.end(), touchId),
                          claimedTouches_.end());
}

}  // namespace engine
