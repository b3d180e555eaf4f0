/*
 * Wraps an interval action, takes over its duration and drives it through update with curved
 * progress.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

namespace engine {

bool ActionEase::initWithAction(const RefPtr<ActionInterval>& action, const char* kind) {
    if (!action) {
        log("%s: no action given", kind);
        return false;
    }
    inner_ = action;
    setDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    // The end skips the curve, so rounding in ease cannot leave the inner action short of 1.
    inner_->update(progress >= 1.0f ? 1.0f : ease(progress));
}

}  // namespace engine
