/*
 * Eases an action by a power curve; rate 1 leaves progress unchanged.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slowly: progress^rate.
class EaseIn : public ActionEase {
  public:
    // Null for an empty action.
    static RefPtr<EaseIn> create(const RefPtr<ActionInterval>& action, float rate);
    RefPtr<Action> clone() const override;
    float ease(float progress) const override;

  private:
    float rate_ = 1.0f;
};

}  // namespace engine
