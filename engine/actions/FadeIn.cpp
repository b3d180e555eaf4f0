/*
 * A FadeTo preset to end at 255; FadeTo reads the start opacity when the action begins.
 */
#include "engine/actions/FadeIn.h"

namespace engine {

RefPtr<FadeIn> FadeIn::create(float seconds) {
    RefPtr<FadeIn> action = makeRef<FadeIn>();
    action->setDuration(seconds);
    action->setTargetOpacity(255);
    return action;
}

RefPtr<Action> FadeIn::clone() const {
    return withTag(create(getDuration()));
}

}  // namespace engine
