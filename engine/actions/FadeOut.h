#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades from the current opacity to fully transparent (0).
class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float seconds);
    RefPtr<Action> clone() const override;
};

}  // namespace engine
