#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits; used inside sequences.
class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float seconds);
    RefPtr<Action> clone() const override;
};

}  // namespace engine
