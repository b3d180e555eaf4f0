#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that spreads its change over its duration.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

  protected:
    ActionInterval() = default;
    // Progress for an elapsed time: 1 once the duration is reached (within the tolerance).
    float progressAt(double elapsed) const;

  private:
    double elapsed_ = 0.0;
};

}  // namespace engine
