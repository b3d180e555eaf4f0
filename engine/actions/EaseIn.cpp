/*
 * Bends a wrapped action's progress by raising it to a power.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

RefPtr<EaseIn> EaseIn::create(const RefPtr<ActionInterval>& action, float rate) {
    RefPtr<EaseIn> ease = makeRef<EaseIn>();
    if (!ease->initWithAction(action, "EaseIn")) {
        return nullptr;
    }
    if (!(rate > 0.0f)) {
        log("%s: rate %g is not above 0; 1 is used", "EaseIn", static_cast<double>(rate));
        rate = 1.0f;
    }
    ease->rate_ = rate;
    return ease;
}

RefPtr<Action> EaseIn::clone() const {
    // The inner action is cloned too, so the copies share no running state.
    return withTag(create(staticRefCast<ActionInterval>(inner()->clone()), rate_));
}

float EaseIn::ease(float t) const {
    // Rate 2 turns 0.5 into 0.25.
    return std::pow(t, rate_);
}

}  // namespace engine
