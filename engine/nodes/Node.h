#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// Makes a T, runs its init(args...) and returns it, or null when init fails. Subclasses use
// this in their static create() factories.
template <typename T, typename... Args>
RefPtr<T> makeInitialized(Args&&... args) {
    RefPtr<T> object = makeRef<T>();
    if (!object->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

// An element of the scene graph. Coordinates are design points with the origin at the bottom
// left and y up. A node's position is where its anchor point lies in its parent (or where
// its bottom-left corner lies when the anchor is ignored for position); scale and rotation
// (degrees, clockwise on screen) turn about the anchor point.
//
// Children are drawn in z-order, equal z-orders in the order they were added (or last
// reordered); children with a negative z-order are drawn before their parent.
//
// A node is running while it belongs to the running scene: onEnter() runs when it joins it,
// onExit() when it leaves; its actions and scheduled calls advance only while it runs.
// Subclasses that override onEnter() call Node::onEnter() first (children are then already
// running); overrides of onExit() call Node::onExit() last.
class Node : public Ref {
  public:
    static constexpr int invalidTag = -1;

    static RefPtr<Node> create();

    Node();

    virtual bool init() { return true; }

    // --- Tree -----------------------------------------------------------------------------
    // A child that already has a parent is refused (logged).
    void addChild(const RefPtr<Node>& child);
    void addChild(const RefPtr<Node>& child, int localZOrder);
    void addChild(const RefPtr<Node>& child, int localZOrder, int tag);
    // cleanup: also stop the child's actions and scheduled calls (recursively).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    // In drawing order.
    const std::vector<RefPtr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // The first child with this tag, or null.
    Node* getChildByTag(int tag) const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- Geometry -------------------------------------------------------------------------
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // (0, 0) bottom-left .. (1, 1) top-right of the content.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The horizontal scale (equal to the vertical one unless they were set apart).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }
    // A culled node is not drawn (nor its children), though it stays visible and runs on: for
    // an owner that knows the node lies outside what the screen shows.
    void setCulled(bool culled) { culled_ = culled; }
    bool isCulled() const { return culled_; }

    // The content rectangle in the parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // World space is the scene's space: design points.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- Colour and opacity ---------------------------------------------------------------
    // The node's own values. What is drawn is the own value, multiplied by the parent's
    // displayed one only when the parent cascades (off by default).
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    std::uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- Life cycle -----------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and scheduled calls of this node and of all its descendants.
    virtual void cleanup();

    // --- Actions --------------------------------------------------------------------------
    // Starts the action on this node; it advances from the next frame on, while the node
    // runs. An action object already running elsewhere is copied (clone) first. Returns the
    // action that runs.
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    // Stops the first running action with this tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    // The first running action with this tag, or null.
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Scheduled calls ------------------------------------------------------------------
    // update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A call every `interval` seconds (0: every frame), `repeat` more times after the first
    // (-1: forever), the first after `delay`. A key already in use is replaced.
    void schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Drawing --------------------------------------------------------------------------
    // Draws this node (not its children) with the node-to-world transform. The base draws
    // nothing; subclasses draw through the renderer's primitives.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Draws the node and its children; called by the director.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
               Color3B parentColor, bool parentCascadesOpacity, bool parentCascadesColor);
    // Values valid inside draw().
    std::uint8_t drawnOpacity() const { return drawnOpacity_; }
    Color3B drawnColor() const { return drawnColor_; }

    // Walks the subtree in drawing order (the node itself between its negative and other
    // children); used for ordering touch listeners.
    void walkInDrawOrder(const std::function<void(Node*)>& visitor);

  protected:
    ~Node() override;

  private:
    friend class Director;
    friend class ActionRunner;
    friend class EventDispatcher;

    struct Timer {
        std::string key;
        std::function<void(float)> callback;
        float interval = 0.0f;
        int repeatsLeft = 0;  // -1: forever
        double elapsed = 0.0;
        double delay = 0.0;
        bool waitingForDelay = false;
        bool cancelled = false;
        std::uint64_t addedInPass = 0;
    };

    void sortChildrenIfNeeded() const;
    void detachChild(std::size_t index, bool cleanup);
    void runTimers(float dt, std::uint64_t pass);
    void stepActions(float dt, std::uint64_t pass);
    void registerForFrames();
    bool hasFrameWork() const;
    void forgetAction(Action* action);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenNeedSorting_ = false;
    std::uint64_t orderOfArrival_ = 0;
    int localZOrder_ = 0;
    int tag_ = invalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    bool ignoreAnchorPointForPosition_ = false;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    bool culled_ = false;
    mutable AffineTransform toParent_;
    mutable bool toParentDirty_ = true;

    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    std::uint8_t drawnOpacity_ = 255;
    Color3B drawnColor_;

    bool running_ = false;

    struct RunningAction {
        RefPtr<Action> action;
        std::uint64_t addedInPass = 0;
    };
    std::vector<RunningAction> actions_;
    std::vector<Timer> timers_;
    bool updateScheduled_ = false;
    std::uint64_t updateScheduledInPass_ = 0;
    // Position in the director's list of nodes with per-frame work, or -1.
    std::ptrdiff_t frameSlot_ = -1;
    bool hasListeners_ = false;
};

}  // namespace engine
