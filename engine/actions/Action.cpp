/*
 * Keeps the node an action runs on and numbers every start from one counter shared by all actions.
 */
#include "engine/actions/Action.h"

namespace engine {

namespace {
std::uint64_t nextRunNumber = 1;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    runNumber_ = nextRunNumber++;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

void Action::detachFromTarget() {
    target_ = nullptr;
}

}  // namespace engine
