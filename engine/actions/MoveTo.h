#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the node in a straight line to a position; it ends exactly there.
class MoveTo : public ActionInterval {
  public:
    static RefPtr<MoveTo> create(float seconds, Vec2 position);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Vec2 end_;
    Vec2 start_;
};

}  // namespace engine
