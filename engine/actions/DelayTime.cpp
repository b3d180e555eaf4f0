/*
 * Carries just a duration; the interval base counts the time, and no update is added here.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float seconds) {
    RefPtr<DelayTime> action = makeRef<DelayTime>();
    action->setDuration(seconds);
    return action;
}

RefPtr<Action> DelayTime::clone() const {
    return withTag(create(getDuration()));
}

}  // namespace engine
