#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node visible.
class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override;
    void update(float progress) override;
};

}  // namespace engine
