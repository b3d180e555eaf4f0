/*
 * Hands the running node to a stored function, and does nothing without a target or a function.
 */
#include "engine/actions/CallFuncN.h"

#include <utility>

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    RefPtr<CallFuncN> action = makeRef<CallFuncN>();
    action->function_ = std::move(function);
    return action;
}

RefPtr<Action> CallFuncN::clone() const {
    return withTag(create(function_));
}

void CallFuncN::update(float) {
    Node* node = getTarget();
    if (function_ && node != nullptr) {
        // The call may release the last other handle on the node.
        RefPtr<Node> keep(node);
        std::function<void(Node*)> call = function_;
        call(node);
    }
}

}  // namespace engine
