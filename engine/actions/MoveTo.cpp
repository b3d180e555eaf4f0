/*
 * Slides a node from the position it has at start to a fixed end, overwriting moves made by others
 * meanwhile.
 */
#include "engine/actions/MoveTo.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float seconds, Vec2 position) {
    RefPtr<MoveTo> action = makeRef<MoveTo>();
    action->setDuration(seconds);
    action->end_ = position;
    return action;
}

RefPtr<Action> MoveTo::clone() const {
    return withTag(create(getDuration(), end_));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float progress) {
    if (Node* node = getTarget()) {
        // The end is assigned directly, since start_ + (end_ - start_) can miss it by a rounding
        // error.
        node->setPosition(progress >= 1.0f ? end_ : start_ + (end_ - start_) * progress);
    }
}

}  // namespace engine
