#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Vec2.h"

namespace engine {

// Puts the node at a position at once.
class Place : public ActionInstant {
  public:
    static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override;
    void update(float progress) override;

  private:
    Vec2 position_;
};

}  // namespace engine
