#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node by an angle (degrees, clockwise; negative turns back).
class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float seconds, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

}  // namespace engine
