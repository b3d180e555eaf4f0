/*
 * Plays child actions in order on one shared timeline. create() works out when each child begins,
 * and update() turns progress into seconds, then starts, finishes and advances through children
 * until it reaches one that is still running. next_ and currentStarted_ hold the place between
 * updates.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    if (actions.empty()) {
        log("Sequence: no actions given");
        return nullptr;
    }
    double total = 0.0;
    std::vector<double> starts;
    for (const RefPtr<FiniteTimeAction>& action : actions) {
        if (!action) {
            log("Sequence: an action of the list is missing");
            return nullptr;
        }
        // Each child begins where those before it end: lengths 0.5, 0 and 1 give starts 0, 0.5 and
        // 0.5, and a total of 1.5.
        starts.push_back(total);
        total += static_cast<double>(action->getDuration());
    }
    RefPtr<Sequence> sequence = makeRef<Sequence>();
    sequence->actions_ = std::move(actions);
    sequence->starts_ = std::move(starts);
    sequence->setDuration(static_cast<float>(total));
    return sequence;
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const RefPtr<FiniteTimeAction>& action : actions_) {
        copies.push_back(action->cloneFinite());
    }
    return withTag(create(std::move(copies)));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only rewinds; the first child is started by update().
    next_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && next_ < actions_.size()) {
        // Cleared before the child is stopped, so a nested stop() does not reach it again.
        currentStarted_ = false;
        actions_[next_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint64_t run = runNumber();
    const double now = progress >= 1.0f
                           ? static_cast<double>(getDuration())
                           : static_cast<double>(progress) * static_cast<double>(getDuration());
    while (next_ < actions_.size()) {
        // Holds its own reference, so the child outlives its calls even if they release this
        // sequence's list.
        RefPtr<FiniteTimeAction> child = actions_[next_];
        const double start = starts_[next_];
        const double duration = static_cast<double>(child->getDuration());
        if (!currentStarted_) {
            if (now + actionTimeEpsilon < start) {
                return;
            }
            child->startWithTarget(target);
            currentStarted_ = true;
        }
        // The epsilon lets a child finish when rounding leaves the time just short of its end.
        if (now + actionTimeEpsilon >= start + duration) {
            child->update(1.0f);
            // The child may have stopped or restarted this sequence (a call it made).
            if (runNumber() != run || getTarget() == nullptr) {
                return;
            }
            // The place moves on before stop() is called, so a stop of the whole sequence from
            // there does not stop this child twice.
            currentStarted_ = false;
            ++next_;
            child->stop();
            continue;
        }
        // Only a child with time left gets here, so duration is above 0 and a zero-length child is
        // not divided by.
        child->update(static_cast<float>((now - start) / duration));
        return;
    }
}

}  // namespace engine
