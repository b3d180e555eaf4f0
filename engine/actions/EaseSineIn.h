#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slowly along a quarter sine: 1 − cos(progress · π/2).
class EaseSineIn : public ActionEase {
  public:
    static RefPtr<EaseSineIn> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override;
    float ease(float progress) const override;
};

}  // namespace engine
