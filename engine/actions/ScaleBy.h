#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the node's scale by the given factors.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float seconds, float factor);
    static RefPtr<ScaleBy> create(float seconds, float factorX, float factorY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;

  private:
    float factorX_ = 1.0f, factorY_ = 1.0f;
};

}  // namespace engine
