#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action with its progress bent by a curve (the curve maps 0 to 0 and 1 to 1).
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    // The curve itself.
    virtual float ease(float progress) const = 0;

  protected:
    ActionEase() = default;
    // False (logged) for an empty handle.
    bool initWithAction(const RefPtr<ActionInterval>& action, const char* kind);
    const RefPtr<ActionInterval>& inner() const { return inner_; }

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
