#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slowly along a quarter sine: sin(progress · π/2).
class EaseSineOut : public ActionEase {
  public:
    static RefPtr<EaseSineOut> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override;
    float ease(float progress) const override;
};

}  // namespace engine
