#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions side by side; it lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    // Null when the list is empty or holds an empty handle (logged).
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions>
    static RefPtr<Spawn> create(const RefPtr<Actions>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    enum class State : unsigned char { waiting, running, finished };
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<State> states_;
};

}  // namespace engine
