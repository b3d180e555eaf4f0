/*
 * Adds up frame steps and turns the elapsed time into progress for update.
 */
#include "engine/actions/ActionInterval.h"

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const {
    return elapsed_ + actionTimeEpsilon >= static_cast<double>(getDuration());
}

float ActionInterval::progressAt(double elapsed) const {
    double duration = static_cast<double>(getDuration());
    // Tested before the division, so a duration of 0 gives 1. Half a second into 2 s falls through
    // to 0.25.
    if (elapsed + actionTimeEpsilon >= duration) {
        return 1.0f;
    }
    if (elapsed <= 0.0) {
        return 0.0f;
    }
    return static_cast<float>(elapsed / duration);
}

void ActionInterval::step(float dt) {
    elapsed_ += static_cast<double>(dt);
    update(progressAt(elapsed_));
}

}  // namespace engine
