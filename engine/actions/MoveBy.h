#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves the node by a displacement. Moves made meanwhile by others (another MoveBy, a
// setPosition) add to it instead of being undone.
class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float seconds, Vec2 delta);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace engine
