#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {

class Node;
class Scene;
class Touch;

// Hands touches to the registered listeners in this order: fixed priorities below 0 (lowest
// first), then the scene-graph listeners (the node drawn on top first; only nodes that are
// running), then fixed priorities above 0 (lowest first); equal priorities in the order of
// registration. Listeners may be added or removed from inside a handler: a listener removed
// gets nothing more, one added joins with the next touch.
class EventDispatcher {
  public:
    // Priority 0 belongs to the scene graph and is refused (logged). With an owner, the
    // listener goes away by itself when the owner node is destroyed.
    void addEventListenerWithFixedPriority(const RefPtr<EventListenerTouchOneByOne>& listener,
                                           int fixedPriority, Node* owner = nullptr);
    // Ordered by the node's place in the drawing; removed when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerTouchOneByOne>& listener,
                                                Node* node);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    // Touches are dropped (began) while disabled, e.g. during a scene cross-fade.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Called by the director with touches in design points.
    void dispatchTouchBegan(Touch* touch, Scene* runningScene);
    void dispatchTouchMoved(Touch* touch, Scene* runningScene);
    void dispatchTouchEnded(Touch* touch, Scene* runningScene);
    void dispatchTouchCancelled(Touch* touch, Scene* runningScene);

    // Key presses go to the keyboard listeners in the order they were added, until one uses
    // the key; none while the dispatcher is disabled. A listener may add or remove listeners
    // (itself too) from inside its handler.
    // `first` puts the listener ahead of those already added: a text field that takes the
    // keyboard hears the keys before the scene's own shortcuts.
    void addKeyboardListener(const RefPtr<EventListenerKeyboard>& listener, bool first = false);
    void removeKeyboardListener(EventListenerKeyboard* listener);
    std::size_t keyboardListenerCount() const { return keyboardListeners_.size(); }
    // True when a listener used the key.
    bool dispatchKeyPressed(const std::string& keyName);
    // Typed text goes the same way as a key press.
    bool dispatchTextInput(const std::string& utf8);

  private:
    enum class Phase { moved, ended, cancelled };
    std::vector<RefPtr<EventListenerTouchOneByOne>> orderedListeners(Scene* runningScene) const;
    void dispatchFollowUp(Touch* touch, Scene* runningScene, Phase phase);
    void unregister(EventListenerTouchOneByOne* listener);
    bool dispatchKeyboard(std::function<bool(const std::string&)> EventListenerKeyboard::*handler,
                          const std::string& value);

    std::vector<RefPtr<EventListenerTouchOneByOne>> listeners_;
    std::vector<RefPtr<EventListenerKeyboard>> keyboardListeners_;
    std::uint64_t nextOrder_ = 1;
    bool enabled_ = true;
};

}  // namespace engine
