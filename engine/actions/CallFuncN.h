#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

class Node;

// Calls a function once with the node that runs the action; as safe as CallFunc.
class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    RefPtr<Action> clone() const override;
    void update(float progress) override;

  private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
