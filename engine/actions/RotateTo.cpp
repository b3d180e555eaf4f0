/*
 * Turns a node to an angle by working out the shortest signed turn once, at start, and then
 * blending along it.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<RotateTo> RotateTo::create(float seconds, float degrees) {
    RefPtr<RotateTo> action = makeRef<RotateTo>();
    action->setDuration(seconds);
    action->end_ = degrees;
    return action;
}

RefPtr<Action> RotateTo::clone() const {
    return withTag(create(getDuration(), end_));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // From 350 to 10 the remainder is -340, which becomes +20; the node therefore ends at 370, the
    // same direction as 10.
    float delta = std::fmod(end_ - start_, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    delta_ = delta;
}

void RotateTo::update(float progress) {
    if (Node* node = getTarget()) {
        node->setRotation(start_ + delta_ * progress);
    }
}

}  // namespace engine
