#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action again and again until stopped; time left over at the end of one run flows
// into the next, so a turn of 180° every 0.5 s never drifts.
class RepeatForever : public Action {
  public:
    // Null for an empty handle or an action of no length (logged).
    static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
