#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action a number of times in a row (each run starts from the node's state then).
class Repeat : public ActionInterval {
  public:
    // Null for an empty handle (logged).
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool innerStarted_ = false;
};

}  // namespace engine
