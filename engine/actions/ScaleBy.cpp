/*
 * Reuses ScaleTo's blending by turning the factors into end scales at each start.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/nodes/Node.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(float seconds, float factor) {
    return create(seconds, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float seconds, float factorX, float factorY) {
    RefPtr<ScaleBy> action = makeRef<ScaleBy>();
    action->setDuration(seconds);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return action;
}

RefPtr<Action> ScaleBy::clone() const {
    // Copies the factors, not the end scales, which depend on the node.
    return withTag(create(getDuration(), factorX_, factorY_));
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first: it reads the start scales multiplied below. A start of 2 and a factor of
    // 1.5 end at 3.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace engine
