/*
 * A FadeTo preset to end at 0; the inherited update computes each step down to it.
 */
#include "engine/actions/FadeOut.h"

namespace engine {

RefPtr<FadeOut> FadeOut::create(float seconds) {
    RefPtr<FadeOut> action = makeRef<FadeOut>();
    action->setDuration(seconds);
    action->setTargetOpacity(0);
    return action;
}

RefPtr<Action> FadeOut::clone() const {
    return withTag(create(getDuration()));
}

}  // namespace engine
