/*
 * Blends both scale axes linearly from the values found at start to the end values. ScaleBy shares
 * this update and only replaces the end values when it starts.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(float seconds, float scale) {
    // One value serves both axes, so the scaling is uniform.
    return create(seconds, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float seconds, float scaleX, float scaleY) {
    RefPtr<ScaleTo> action = makeRef<ScaleTo>();
    action->setDuration(seconds);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return action;
}

RefPtr<Action> ScaleTo::clone() const {
    return withTag(create(getDuration(), endX_, endY_));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (Node* node = getTarget()) {
        // Sets the end values as given, free of the rounding error the blend could leave.
        if (progress >= 1.0f) {
            node->setScale(endX_, endY_);
        } else {
            node->setScale(startX_ + (endX_ - startX_) * progress,
                           startY_ + (endY_ - startY_) * progress);
        }
    }
}

}  // namespace engine
