/*
 * Bends a wrapped action's progress by raising it to the inverse of the rate.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

RefPtr<EaseOut> EaseOut::create(const RefPtr<ActionInterval>& action, float rate) {
    RefPtr<EaseOut> ease = makeRef<EaseOut>();
    if (!ease->initWithAction(action, "EaseOut")) {
        return nullptr;
    }
    // Also catches NaN; ease divides by the rate, so 0 must not get through.
    if (!(rate > 0.0f)) {
        log("%s: rate %g is not above 0; 1 is used", "EaseOut", static_cast<double>(rate));
        rate = 1.0f;
    }
    ease->rate_ = rate;
    return ease;
}

RefPtr<Action> EaseOut::clone() const {
    return withTag(create(staticRefCast<ActionInterval>(inner()->clone()), rate_));
}

float EaseOut::ease(float t) const {
    // Rate 2 turns 0.25 into 0.5.
    return std::pow(t, 1.0f / rate_);
}

}  // namespace engine
