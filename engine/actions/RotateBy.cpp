/*
 * Turns a node by a fixed angle, counted from the rotation it has when the action starts.
 */
#include "engine/actions/RotateBy.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(float seconds, float degrees) {
    RefPtr<RotateBy> action = makeRef<RotateBy>();
    action->setDuration(seconds);
    action->delta_ = degrees;
    return action;
}

RefPtr<Action> RotateBy::clone() const {
    return withTag(create(getDuration(), delta_));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float progress) {
    if (Node* node = getTarget()) {
        // Computed from start_ each time, so rounding does not build up, but rotation set by
        // others meanwhile is overwritten.
        node->setRotation(start_ + delta_ * progress);
    }
}

}  // namespace engine
