#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs actions one after the other; the time left over when one ends flows into the next,
// so instant actions run on the very frame their turn comes.
class Sequence : public ActionInterval {
  public:
    // Null when the list is empty or holds an empty handle (logged).
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <typename... Actions>
    static RefPtr<Sequence> create(const RefPtr<Actions>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }

    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    std::size_t next_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
