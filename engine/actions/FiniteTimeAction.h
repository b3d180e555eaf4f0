#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a known length in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    RefPtr<Action> clone() const override = 0;
    // A typed copy, for composing actions.
    RefPtr<FiniteTimeAction> cloneFinite() const;

  protected:
    FiniteTimeAction() = default;
    void setDuration(float seconds) { duration_ = seconds < 0.0f ? 0.0f : seconds; }

  private:
    float duration_ = 0.0f;
};

}  // namespace engine
