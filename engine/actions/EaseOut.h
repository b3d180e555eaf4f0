/*
 * Eases an action by an inverse power curve; rate 1 leaves progress unchanged.
 */
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slowly: progress^(1/rate).
class EaseOut : public ActionEase {
  public:
    static RefPtr<EaseOut> create(const RefPtr<ActionInterval>& action, float rate);
    RefPtr<Action> clone() const override;
    float ease(float progress) const override;

  private:
    // Above 0, as create ensures.
    float rate_ = 1.0f;
};

}  // namespace engine
