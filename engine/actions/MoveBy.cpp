/*
 * Moves a node by an offset while keeping track of where it last put the node, so outside moves
 * can be told apart.
 */
#include "engine/actions/MoveBy.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float seconds, Vec2 delta) {
    RefPtr<MoveBy> action = makeRef<MoveBy>();
    action->setDuration(seconds);
    action->delta_ = delta;
    return action;
}

RefPtr<Action> MoveBy::clone() const {
    return withTag(create(getDuration(), delta_));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float progress) {
    if (Node* node = getTarget()) {
        // If the last update left x at 10 and it is now 15, start_ shifts by 5.
        start_ += node->getPosition() - previous_;
        Vec2 now = start_ + delta_ * progress;
        node->setPosition(now);
        previous_ = now;
    }
}

}  // namespace engine
