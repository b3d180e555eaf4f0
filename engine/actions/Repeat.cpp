/*
 * Plays one inner action several times by mapping the overall progress to seconds and working out
 * which run that time falls in. A single update may finish several runs, and completed_ and
 * innerStarted_ carry the place between updates.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    if (!action) {
        log("Repeat: no action given");
        return nullptr;
    }
    RefPtr<Repeat> repeat = makeRef<Repeat>();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->setDuration(action->getDuration() * static_cast<float>(times));
    return repeat;
}

RefPtr<Action> Repeat::clone() const {
    return withTag(create(inner_->cloneFinite(), times_));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) {
        // Cleared before the call, so a nested stop() does not stop the inner action twice.
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint64_t run = runNumber();
    const double each = static_cast<double>(inner_->getDuration());
    const double now =
        progress >= 1.0f ? each * times_ : static_cast<double>(progress) * each * times_;
    while (completed_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target);
            innerStarted_ = true;
        }
        const double end = each * (completed_ + 1);
        // With 3 runs of 0.5 s, progress 0.5 is 0.75 s: run one ends at 0.5 and run two gets 0.5.
        if (now + actionTimeEpsilon >= end) {
            inner_->update(1.0f);
            if (runNumber() != run || getTarget() == nullptr) {
                return;
            }
            innerStarted_ = false;
            ++completed_;
            inner_->stop();
            continue;
        }
        // A length of 0 takes the branch above, so this does not divide by zero.
        inner_->update(static_cast<float>((now - each * completed_) / each));
        return;
    }
}

}  // namespace engine
