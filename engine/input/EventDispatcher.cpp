/*
 * Delivers touches, key presses and typed text to registered listeners. For each touch event
 * orderedListeners builds a fresh sorted list from listeners_: negative fixed priorities, then
 * scene-graph listeners from the top down, then positive ones. A listener whose onTouchBegan
 * returns true claims the touch id, and the later phases reach claimants only. Dispatch loops run
 * over copies that hold references and check registered_ before calling, so a handler may add or
 * remove listeners. Keyboard listeners have their own list, in which the first handler to return
 * true ends the search.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine {

// The owner is optional and does not affect order or delivery; it lets
// removeEventListenersForTarget find the listener later.
void EventDispatcher::addEventListenerWithFixedPriority(
    const RefPtr<EventListenerTouchOneByOne>& listener, int fixedPriority, Node* owner) {
    if (!listener) {
        log("EventDispatcher: no listener given");
        return;
    }
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is kept for scene-graph listeners; listener not "
            "added");
        return;
    }
    // A listener holds a single set of registration fields, so it must be removed before it can be
    // added again.
    if (listener->registered_) {
        log("EventDispatcher: the listener is registered already");
        return;
    }
    listener->registered_ = true;
    listener->sceneGraph_ = false;
    listener->fixedPriority_ = fixedPriority;
    listener->node_ = owner;
    // The rising number settles ties: between equal priorities the earlier registration goes
    // first.
    listener->order_ = nextOrder_++;
    // Claims left from an earlier registration would otherwise let it receive follow-ups for
    // touches it did not accept now.
    listener->claimedTouches_.clear();
    if (owner != nullptr) {
        owner->hasListeners_ = true;
    }
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(
    const RefPtr<EventListenerTouchOneByOne>& listener, Node* node) {
    if (!listener || node == nullptr) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: the listener is registered already");
        return;
    }
    listener->registered_ = true;
    listener->sceneGraph_ = true;
    listener->fixedPriority_ = 0;
    listener->node_ = node;
    listener->order_ = nextOrder_++;
    listener->claimedTouches_.clear();
    // orderedListeners records draw positions only for nodes with this flag; without it the
    // listener would be left out.
    node->hasListeners_ = true;
    listeners_.push_back(listener);
}

// Clearing registered_ also stops a dispatch in progress, whose copied list may still hold this
// listener. The node pointer is dropped because it does not keep the node alive.
void EventDispatcher::unregister(EventListenerTouchOneByOne* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->claimedTouches_.clear();
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (listener == nullptr) {
        return;
    }
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const auto& l) { return l.get() == listener; });
    if (it == listeners_.end()) {
        return;
    }
    // Erasing may drop the last other reference, and unregister still writes to the listener.
    RefPtr<EventListenerTouchOneByOne> keep = *it;
    listeners_.erase(it);
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (node == nullptr) {
        return;
    }
    // Splits the list in one pass that keeps the order of those that stay. It matches node_, so
    // fixed-priority listeners added with this node as owner go too.
    std::vector<RefPtr<EventListenerTouchOneByOne>> kept;
    std::vector<RefPtr<EventListenerTouchOneByOne>> removed;
    for (RefPtr<EventListenerTouchOneByOne>& listener : listeners_) {
        (listener->node_ == node ? removed : kept).push_back(std::move(listener));
    }
    listeners_.swap(kept);
    for (const auto& listener : removed) {
        unregister(listener.get());
    }
    node->hasListeners_ = false;
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListenerTouchOneByOne>> removed;
    // Empties the member list first; the local one keeps the listeners alive while they are
    // unregistered.
    removed.swap(listeners_);
    for (const auto& listener : removed) {
        unregister(listener.get());
    }
    for (const auto& listener : keyboardListeners_) {
        listener->registered_ = false;
    }
    keyboardListeners_.clear();
}

std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::orderedListeners(
    Scene* runningScene) const {
    // Sorts pointers into listeners_ rather than RefPtrs, which spares reference counting; they
    // stay valid because the list is not changed in here.
    std::vector<const RefPtr<EventListenerTouchOneByOne>*> before, graph, after;
    bool anySceneGraph = false;
    for (const auto& listener : listeners_) {
        if (listener->sceneGraph_) {
            anySceneGraph = true;
        } else if (listener->fixedPriority_ < 0) {
            before.push_back(&listener);
        } else {
            after.push_back(&listener);
        }
    }
    // Lower numbers go first: -5, -1, the scene-graph group, then 2, 10.
    auto byPriority = [](const auto* a, const auto* b) {
        if ((*a)->fixedPriority_ != (*b)->fixedPriority_) {
            return (*a)->fixedPriority_ < (*b)->fixedPriority_;
        }
        return (*a)->order_ < (*b)->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    // Maps nodes with listeners to their place in the draw order. The index advances for every
    // node visited, so the places stay comparable across the whole scene.
    std::unordered_map<const Node*, std::size_t> drawIndex;
    if (anySceneGraph && runningScene != nullptr) {
        std::size_t index = 0;
        runningScene->walkInDrawOrder([&](Node* node) {
            if (node->hasListeners_) {
                drawIndex[node] = index;
            }
            ++index;
        });
        for (const auto& listener : listeners_) {
            // Nodes that are not running, or were not met in the walk of the running scene, get no
            // touches.
            if (listener->sceneGraph_ && listener->node_ != nullptr &&
                listener->node_->isRunning() && drawIndex.count(listener->node_) != 0) {
                graph.push_back(&listener);
            }
        }
        std::sort(graph.begin(), graph.end(), [&](const auto* a, const auto* b) {
            std::size_t ia = drawIndex[(*a)->node_];
            std::size_t ib = drawIndex[(*b)->node_];
            if (ia != ib) {
                return ia > ib;  // drawn later = on top = first
            }
            return (*a)->order_ < (*b)->order_;
        });
    }
    // The result holds strong references, so a listener removed by a handler survives until the
    // dispatch is over.
    std::vector<RefPtr<EventListenerTouchOneByOne>> ordered;
    ordered.reserve(before.size() + graph.size() + after.size());
    for (const auto* group : {&before, &graph, &after}) {
        for (const auto* listener : *group) {
            ordered.push_back(*listener);
        }
    }
    return ordered;
}

void EventDispatcher::dispatchTouchBegan(Touch* touch, Scene* runningScene) {
    if (!enabled_ || touch == nullptr) {
        return;
    }
    // Keeps the touch alive even if a handler drops the other references to it.
    RefPtr<Touch> keepTouch(touch);
    for (const auto& listener : orderedListeners(runningScene)) {
        if (!listener->registered_ || !listener->enabled_ || !listener->onTouchBegan) {
            continue;
        }
        // The copy lets a handler replace or clear onTouchBegan while it is running.
        std::function<bool(Touch*)> began = listener->onTouchBegan;
        bool claimed = began(touch);
        // The handler may have removed its own listener; then its answer counts for nothing and
        // the touch goes on to the next one.
        if (claimed && listener->registered_) {
            if (!listener->hasClaimed(touch->getId())) {
                listener->claimedTouches_.push_back(touch->getId());
            }
            // Swallowing takes effect only with a claim: a listener that returned false lets the
            // touch pass.
            if (listener->swallowTouches_) {
                return;
            }
        }
    }
}

// Serves the three later phases. It does not look at the dispatcher's enabled_, so a touch claimed
// before the dispatcher was disabled can still end and have its claim cleared.
void EventDispatcher::dispatchFollowUp(Touch* touch, Scene* runningScene, Phase phase) {
    if (touch == nullptr) {
        return;
    }
    RefPtr<Touch> keepTouch(touch);
    for (const auto& listener : orderedListeners(runningScene)) {
        if (!listener->registered_ || !listener->hasClaimed(touch->getId())) {
            continue;
        }
        std::function<void(Touch*)> handler;
        switch (phase) {
            case Phase::moved:
                handler = listener->onTouchMoved;
                break;
            case Phase::ended:
                // The claim goes before the handler runs, so it is cleared even when the listener
                // is disabled or has no handler.
                listener->forgetClaim(touch->getId());
                handler = listener->onTouchEnded;
                break;
            case Phase::cancelled:
                listener->forgetClaim(touch->getId());
                handler = listener->onTouchCancelled;
                break;
        }
        if (handler && listener->enabled_) {
            handler(touch);
        }
        // A claimant that swallows ends the round whether or not its handler was called.
        if (listener->swallowTouches_) {
            return;
        }
    }
}

void EventDispatcher::dispatchTouchMoved(Touch* touch, Scene* runningScene) {
    dispatchFollowUp(touch, runningScene, Phase::moved);
}

void EventDispatcher::dispatchTouchEnded(Touch* touch, Scene* runningScene) {
    dispatchFollowUp(touch, runningScene, Phase::ended);
}

void EventDispatcher::dispatchTouchCancelled(Touch* touch, Scene* runningScene) {
    dispatchFollowUp(touch, runningScene, Phase::cancelled);
}

void EventDispatcher::addKeyboardListener(const RefPtr<EventListenerKeyboard>& listener,
                                          bool first) {
    if (!listener || listener->registered_) {
        return;
    }
    listener->registered_ = true;
    keyboardListeners_.push_back(listener);
    if (first) {
        // Moves the newly appended listener to the front and keeps the rest in order: [A, B, C]
        // becomes [C, A, B].
        std::rotate(keyboardListeners_.begin(), keyboardListeners_.end() - 1,
                    keyboardListeners_.end());
    }
}

void EventDispatcher::removeKeyboardListener(EventListenerKeyboard* listener) {
    auto it = std::find_if(keyboardListeners_.begin(), keyboardListeners_.end(),
                           [listener](const auto& l) { return l.get() == listener; });
    if (it == keyboardListeners_.end()) {
        return;
    }
    (*it)->registered_ = false;
    keyboardListeners_.erase(it);
}

bool EventDispatcher::dispatchKeyPressed(const std::string& keyName) {
    return dispatchKeyboard(&EventListenerKeyboard::onKeyPressed, keyName);
}

bool EventDispatcher::dispatchTextInput(const std::string& utf8) {
    return dispatchKeyboard(&EventListenerKeyboard::onTextInput, utf8);
}

// The member pointer selects which handler to call, so keys and text share one loop. The result
// tells the caller whether a listener consumed the input; a disabled dispatcher reports false.
bool EventDispatcher::dispatchKeyboard(
    std::function<bool(const std::string&)> EventListenerKeyboard::*handler,
    const std::string& value) {
    if (!enabled_) {
        return false;
    }
    // A copy: handlers may change the list.
    const std::vector<RefPtr<EventListenerKeyboard>> listeners = keyboardListeners_;
    for (const auto& listener : listeners) {
        EventListenerKeyboard* target = listener.get();
        // An earlier handler in this same round may have removed this listener.
        if (target == nullptr || !target->registered_) {
            continue;
        }
        const auto& handle = target->*handler;
        if (handle && handle(value)) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
