/*
 * Blends a node's opacity linearly from the value found at start to the end value fixed at
 * creation.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float seconds, std::uint8_t opacity) {
    RefPtr<FadeTo> action = makeRef<FadeTo>();
    action->setDuration(seconds);
    action->end_ = opacity;
    return action;
}

RefPtr<Action> FadeTo::clone() const {
    return withTag(create(getDuration(), end_));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (Node* node = getTarget()) {
        float value = static_cast<float>(start_) +
                      (static_cast<float>(end_) - static_cast<float>(start_)) * progress;
        // Rounds to the nearest step instead of cutting off: 0 to 255 at progress 0.5 gives 127.5,
        // stored as 128.
        node->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
    }
}

}  // namespace engine
