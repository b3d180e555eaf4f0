#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;
class Touch;

// Receives touches one at a time. onTouchBegan answers whether the listener claims the touch;
// only a claiming listener gets that touch's moved, ended and cancelled events. A swallowing
// listener that claims a touch keeps it from the listeners after it.
class EventListenerTouchOneByOne : public Ref {
  public:
    static RefPtr<EventListenerTouchOneByOne> create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled listener gets no events.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool isRegistered() const { return registered_; }
    int getFixedPriority() const { return fixedPriority_; }
    // The node the listener belongs to (scene-graph priority), or its owner, or null.
    Node* getAssociatedNode() const { return node_; }

    EventListenerTouchOneByOne() = default;

  private:
    friend class EventDispatcher;
    bool hasClaimed(int touchId) const;
    void forgetClaim(int touchId);

    bool swallowTouches_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    bool sceneGraph_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;
    std::vector<int> claimedTouches_;
};

}  // namespace engine
