#include "engine/actions/CallFunc.h"

#include <utility>

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    RefPtr<CallFunc> action = makeRef<CallFunc>();
    action->function_ = std::move(function);
    return action;
}

RefPtr<Action> CallFunc::clone() const {
    return withTag(create(function_));
}

void CallFunc::update(float) {
    if (function_) {
        // A copy: the call may replace or drop this action's own function.
        std::function<void()> call = function_;
        call();
    }
}

}  // namespace engine
