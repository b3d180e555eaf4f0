#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. Run it with Node::runAction; it advances on the
// director's frame clock while its node runs, and is dropped when done or stopped.
//
// Timing on the fixed frame clock: an action run between two frames first advances on the
// next frame by that frame's whole step; an action run during a frame (from another action
// or a scheduled call) first advances on the frame after. So a 0.5 s delay run before frame
// k ends in frame k + 29 at 60 frames per second, and an instant call run from a touch
// handler fires in the next frame.
class Action : public Ref {
  public:
    static constexpr int invalidTag = -1;

    // A fresh copy of the action, not running, with the same tag.
    virtual RefPtr<Action> clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Ends the action where it is; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Shows the state at progress 0..1.
    virtual void update(float progress);

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Changes each time the action is started; lets callers notice a stop-and-restart from
    // inside a callback.
    std::uint64_t runNumber() const { return runNumber_; }

    // Forgets the target without touching it (used while the target is being destroyed).
    void detachFromTarget();

  protected:
    Action() = default;
    // Copies the tag into a clone.
    template <typename T>
    RefPtr<T> withTag(RefPtr<T> copy) const {
        if (copy) {
            copy->setTag(tag_);
        }
        return copy;
    }

  private:
    Node* target_ = nullptr;
    int tag_ = invalidTag;
    std::uint64_t runNumber_ = 0;
};

// Tolerance of the frame clock: an action whose elapsed time is within this of its duration
// is finished (a sum of frame steps never lands exactly on a decimal duration).
inline constexpr double actionTimeEpsilon = 1e-6;

}  // namespace engine
