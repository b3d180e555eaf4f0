/*
 * Bends a wrapped action's progress along a quarter of a cosine wave, with no rate to choose.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>
#include <numbers>

namespace engine {

RefPtr<EaseSineIn> EaseSineIn::create(const RefPtr<ActionInterval>& action) {
    RefPtr<EaseSineIn> ease = makeRef<EaseSineIn>();
    if (!ease->initWithAction(action, "EaseSineIn")) {
        return nullptr;
    }
    return ease;
}

RefPtr<Action> EaseSineIn::clone() const {
    return withTag(create(staticRefCast<ActionInterval>(inner()->clone())));
}

float EaseSineIn::ease(float t) const {
    // Half way gives 1 - cos(45 degrees), about 0.29, so the start is slow.
    return 1.0f - std::cos(t * std::numbers::pi_v<float> * 0.5f);
}

}  // namespace engine
