/*
 * Wraps an interval action and passes its progress through a sine that rises fast first and
 * flattens near the end.
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>
#include <numbers>

namespace engine {

RefPtr<EaseSineOut> EaseSineOut::create(const RefPtr<ActionInterval>& action) {
    RefPtr<EaseSineOut> ease = makeRef<EaseSineOut>();
    // When initWithAction refuses the action, the half-built wrapper is dropped and null returned.
    if (!ease->initWithAction(action, "EaseSineOut")) {
        return nullptr;
    }
    return ease;
}

RefPtr<Action> EaseSineOut::clone() const {
    return withTag(create(staticRefCast<ActionInterval>(inner()->clone())));
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * std::numbers::pi_v<float> * 0.5f);
}

}  // namespace engine
