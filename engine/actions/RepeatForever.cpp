/*
 * Steps an inner interval action and restarts it in the same frame when it is done. It derives
 * from Action directly and steps by seconds, as it has no total length to measure progress
 * against.
 */
#include "engine/actions/RepeatForever.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action) {
    if (!action) {
        log("RepeatForever: no action given");
        return nullptr;
    }
    if (action->getDuration() <= 0.0f) {
        log("RepeatForever: the action has no length and would repeat without end in one frame");
        return nullptr;
    }
    RefPtr<RepeatForever> repeat = makeRef<RepeatForever>();
    repeat->inner_ = action;
    return repeat;
}

RefPtr<Action> RepeatForever::clone() const {
    return withTag(create(staticRefCast<ActionInterval>(inner_->clone())));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint64_t run = runNumber();
    inner_->step(dt);
    // The inner step may have stopped or restarted this action; the old run must then not touch
    // the inner one.
    if (runNumber() != run || getTarget() == nullptr) {
        return;
    }
    if (inner_->isDone()) {
        double each = static_cast<double>(inner_->getDuration());
        double over = inner_->getElapsed() - each;
        if (over > each) {
            // Skips whole runs after a long frame: with 0.5 s runs and 1.2 s over, only 0.2 s is
            // carried on.
            over = std::fmod(over, each);
        }
        inner_->stop();
        inner_->startWithTarget(target);
        inner_->step(static_cast<float>(over > 0.0 ? over : 0.0));
    }
}

}  // namespace engine
