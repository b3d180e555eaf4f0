#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once. The function may stop the actions of its node, remove the node from
// the scene or release the last handle on it: the engine keeps node and action alive until
// the call returns.
class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    RefPtr<Action> clone() const override;
    void update(float progress) override;

  private:
    std::function<void()> function_;
};

}  // namespace engine
