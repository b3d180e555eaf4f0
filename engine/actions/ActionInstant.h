#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that does its whole work at once, on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

  protected:
    ActionInstant() = default;

  private:
    bool done_ = false;
};

}  // namespace engine
