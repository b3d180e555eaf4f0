/*
 * The static cast relies on each subclass's clone() returning a FiniteTimeAction.
 */
#include "engine/actions/FiniteTimeAction.h"

namespace engine {

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return staticRefCast<FiniteTimeAction>(clone());
}

}  // namespace engine
