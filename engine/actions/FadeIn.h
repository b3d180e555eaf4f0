#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades from the current opacity to fully opaque (255).
class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float seconds);
    RefPtr<Action> clone() const override;
};

}  // namespace engine
