/*
 * Sets the target's position in one update. The progress is ignored, so a repeated call gives the
 * same position again.
 */
#include "engine/actions/Place.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<Place> Place::create(Vec2 position) {
    RefPtr<Place> action = makeRef<Place>();
    action->position_ = position;
    return action;
}

RefPtr<Action> Place::clone() const {
    return withTag(create(position_));
}

void Place::update(float) {
    if (Node* node = getTarget()) {
        node->setPosition(position_);
    }
}

}  // namespace engine
