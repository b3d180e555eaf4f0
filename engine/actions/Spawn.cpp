/*
 * Runs several child actions on the same node over one shared clock. update() turns the overall
 * progress into seconds, and each child converts that to progress over its own length, so shorter
 * ones finish early. A state per child records whether it still has to be started, updated or
 * skipped.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    if (actions.empty()) {
        log("Spawn: no actions given");
        return nullptr;
    }
    float longest = 0.0f;
    for (const RefPtr<FiniteTimeAction>& action : actions) {
        if (!action) {
            log("Spawn: an action of the list is missing");
            return nullptr;
        }
        longest = std::max(longest, action->getDuration());
    }
    RefPtr<Spawn> spawn = makeRef<Spawn>();
    // Sized before the move below, which leaves the parameter's list without its entries.
    spawn->states_.assign(actions.size(), State::waiting);
    spawn->actions_ = std::move(actions);
    spawn->setDuration(longest);
    return spawn;
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const RefPtr<FiniteTimeAction>& action : actions_) {
        copies.push_back(action->cloneFinite());
    }
    return withTag(create(std::move(copies)));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Lets a finished spawn run again; the children themselves are started by the first update().
    std::fill(states_.begin(), states_.end(), State::waiting);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Waiting children were not started and finished ones are already stopped, so both are
        // left alone.
        if (states_[i] == State::running) {
            states_[i] = State::finished;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    const std::uint64_t run = runNumber();
    const double now = progress >= 1.0f
                           ? static_cast<double>(getDuration())
                           : static_cast<double>(progress) * static_cast<double>(getDuration());
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (states_[i] == State::finished) {
            continue;
        }
        // Keeps the child alive through its calls, even if they release this spawn's list.
        RefPtr<FiniteTimeAction> child = actions_[i];
        if (states_[i] == State::waiting) {
            child->startWithTarget(target);
            states_[i] = State::running;
        }
        const double duration = static_cast<double>(child->getDuration());
        // With children of 1 s and 2 s, progress 0.5 is 1 s: the first ends and the second gets
        // 0.5. A zero-length child ends at once, which avoids dividing by zero.
        const bool ends = now + actionTimeEpsilon >= duration;
        child->update(ends ? 1.0f : static_cast<float>(now / duration));
        // The child's update may have stopped or restarted this spawn; going on would then change
        // the states of another run.
        if (runNumber() != run || getTarget() == nullptr) {
            return;
        }
        if (ends) {
            // Marked before stop() is called, so a nested stop of the spawn passes over this
            // child.
            states_[i] = State::finished;
            child->stop();
        }
    }
}

}  // namespace engine
