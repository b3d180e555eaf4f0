#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node to an angle (degrees, clockwise) the short way round: by at most 180°.
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float seconds, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

}  // namespace engine
