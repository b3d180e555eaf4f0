/*
 * Keeps the scene tree and the work that runs on it: parent and child links, cached transforms,
 * actions and timed calls. A parent owns its children through RefPtr while a child's link back is
 * a raw pointer, so removal and destruction clear it. Changes to geometry or child order set a
 * dirty flag, and the next read or visit rebuilds the result. Actions and timers live on the node,
 * which registers with the director for frames; stepActions and runTimers skip entries added in
 * the current pass. Callbacks may change the tree or these lists, so several loops work on copies.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/actions/Action.h"

namespace engine {

namespace {
// Shared by all nodes and only ever counting up, so a later add or reorder gets a higher number
// and sorts after its equals in z-order.
std::uint64_t nextOrderOfArrival = 1;

// Something that shows changed: the desktop loop draws a frame even when nothing animates.
void shownChanged() {
    Director::getInstance()->requestRedraw();
}
}  // namespace

RefPtr<Node> Node::create() {
    return makeInitialized<Node>();
}

Node::Node() = default;

Node::~Node() {
    Director* director = Director::getInstance();
    // The director is given raw pointers to nodes, so this one must be withdrawn before its memory
    // goes.
    director->unregisterFrameNode(this);
    if (hasListeners_) {
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (RunningAction& running : actions_) {
        // An action can outlive the node when someone else holds a reference to it; detaching
        // keeps it from pointing at a dead target.
        running.action->detachFromTarget();
    }
    for (RefPtr<Node>& child : children_) {
        // Children held elsewhere survive this node, and their raw parent pointer would dangle.
        child->parent_ = nullptr;
    }
}

// --- Tree ---------------------------------------------------------------------------------

void Node::addChild(const RefPtr<Node>& child) {
    if (child) {
        addChild(child, child->localZOrder_, child->tag_);
    } else {
        log("Node: addChild without a child");
    }
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder) {
    if (child) {
        addChild(child, localZOrder, child->tag_);
    } else {
        log("Node: addChild without a child");
    }
}

void Node::addChild(const RefPtr<Node>& child, int localZOrder, int tag) {
    if (!child) {
        log("Node: addChild without a child");
        return;
    }
    if (child->parent_ != nullptr) {
        log("Node: the child already has a parent; not added again");
        return;
    }
    // Walks from this node up to the root. Accepting an ancestor as a child would close a loop,
    // and walks up the parents such as getNodeToWorldTransform would never end.
    for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == child.get()) {
            log("Node: a node cannot become a child of itself or of its descendants");
            return;
        }
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number on each add puts the child after siblings of the same z-order, even if it was
    // in this list before.
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->toParentDirty_ = true;
    children_.push_back(child);
    childrenNeedSorting_ = true;
    shownChanged();
    if (running_) {
        // The child is linked in before it enters, so its onEnter can already use getParent(). The
        // extra reference keeps it alive if onEnter removes it again.
        RefPtr<Node> keep = child;
        keep->onEnter();
    }
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // This reference keeps the child alive through its callbacks and past the erase, which may
    // drop the parent's last hold on it. The parent link is cleared last, so onExit and cleanup
    // still see the parent.
    RefPtr<Node> child = children_[index];
    if (running_ && child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
    child->parent_ = nullptr;
    shownChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    shownChanged();
    // Works on a copy because onExit and cleanup may change the list. Children added by those
    // callbacks are not in the copy and stay.
    std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        // An earlier child's callback may already have removed this one.
        if (child->parent_ != this) {
            continue;
        }
        if (running_ && child->running_) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
        }
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_ != nullptr) {
        // The parent may hold the last reference; without this one the node could be destroyed
        // while its own method is still running.
        RefPtr<Node> keep(this);
        parent_->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    child->localZOrder_ = localZOrder;
    // Reordering also renews the arrival number, so even a child given its present z-order moves
    // in front of its equals.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenNeedSorting_ = true;
    shownChanged();
}

void Node::setLocalZOrder(int z) {
    if (parent_ != nullptr) {
        // Goes through the parent so that the list is marked for sorting. Without a parent the
        // value is just stored, and addChild without a z-order picks it up later.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortChildrenIfNeeded() const {
    // Sorting waits until the order is needed, so many adds or reorders in a row cost one sort.
    // The list and flag are mutable to let const readers trigger it.
    if (!childrenNeedSorting_) {
        return;
    }
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        if (a->localZOrder_ != b->localZOrder_) {
            return a->localZOrder_ < b->localZOrder_;
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenNeedSorting_ = false;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Searches in drawing order, so of several children sharing a tag the one drawn first is
    // returned.
    for (const RefPtr<Node>& child : getChildren()) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

// --- Geometry -----------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    toParentDirty_ = true;
    shownChanged();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    toParentDirty_ = true;
    shownChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    toParentDirty_ = true;
    shownChanged();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    toParentDirty_ = true;
    shownChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    toParentDirty_ = true;
    shownChanged();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    toParentDirty_ = true;
    shownChanged();
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!toParentDirty_) {
        return toParent_;
    }
    // The transform scales, then rotates, then moves so that the anchor point lands on the
    // position. The result is cached until a setter marks it dirty, so a new setter that affects
    // geometry must set toParentDirty_ too.
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 position = position_;
    if (ignoreAnchorPointForPosition_) {
        // Shifting by the anchor puts the bottom-left corner at the position while the pivot stays
        // at the anchor. For a 480 by 320 node with a centre anchor at (0, 0), the position
        // becomes (240, 160) and the unscaled, unrotated offset comes out as (0, 0).
        position += anchor;
    }
    // Clockwise on screen with y up is a negative angle in the usual sense.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cosine = 1.0f;
    float sine = 0.0f;
    if (rotation_ != 0.0f) {
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    // Size 100 by 50, centre anchor, scale 2, no rotation, position (200, 100): the anchor is (50,
    // 25), so tx = 200 - 100 = 100 and ty = 100 - 50 = 50. The anchor then maps to (200, 100) as
    // wanted.
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    toParent_ = t;
    toParentDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // Each parent multiplies from the left, so a point passes through the node's own transform
        // first and the root's last.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Rect Node::getBoundingBox() const {
    // Covers the node's own content size only; children reaching beyond it are not counted.
    return getNodeToParentTransform().applyToRect(
        Rect(0.0f, 0.0f, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    // With the anchor at (50, 25), a point at (60, 30) from the corner becomes (10, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch != nullptr ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch != nullptr ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- Colour and opacity -------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (parent_ != nullptr && parent_->cascadeOpacity_) {
        // Integer arithmetic rounds down: 128 under a displayed 128 gives 16384 / 255 = 64. The
        // parent's displayed value is itself computed up the tree, stopping at the first parent
        // that does not cascade.
        return static_cast<std::uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    }
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ != nullptr && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {static_cast<std::uint8_t>(color_.r * p.r / 255),
                static_cast<std::uint8_t>(color_.g * p.g / 255),
                static_cast<std::uint8_t>(color_.b * p.b / 255)};
    }
    return color_;
}

// --- Life cycle ---------------------------------------------------------------------------

void Node::onEnter() {
    if (running_) {
        return;
    }
    // Children enter first, so an override's code after Node::onEnter() sees them running;
    // the node's own actions and scheduled calls resume with it.
    std::vector<RefPtr<Node>> children = getChildren();
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
    running_ = true;
    // Work set up before the node entered, or kept from an earlier stay because it was removed
    // without cleanup, gets its frames from here on.
    if (hasFrameWork()) {
        registerForFrames();
    }
}

void Node::onExit() {
    if (!running_) {
        return;
    }
    // Cleared before the children exit, so a child that removes itself in its onExit is not sent
    // through onExit again by detachChild.
    running_ = false;
    std::vector<RefPtr<Node>> children = getChildren();
    for (const RefPtr<Node>& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    // Reaches the whole subtree, running or not. Leaving a scene does not by itself call this:
    // onExit keeps actions and timers in place for a return.
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    std::vector<RefPtr<Node>> children = children_;
    for (const RefPtr<Node>& child : children) {
        child->cleanup();
    }
}

// --- Actions ------------------------------------------------------------------------------

void Node::registerForFrames() {
    Director::getInstance()->registerFrameNode(this);
}

bool Node::hasFrameWork() const {
    // Timers cancelled during a frame still count until they are erased from the list.
    return !actions_.empty() || !timers_.empty() || updateScheduled_;
}

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) {
        log("Node: runAction without an action");
        return nullptr;
    }
    RefPtr<Action> toRun = action;
    // A target means the action is in use, on this node or another, and starting it again would
    // upset that run. Callers should keep the returned pointer, since it may be the copy and not
    // the object they passed.
    if (toRun->getTarget() != nullptr) {
        // One action object runs on one node at a time; this one gets its own copy.
        toRun = action->clone();
        if (!toRun) {
            return nullptr;
        }
    }
    Director* director = Director::getInstance();
    toRun->startWithTarget(this);
    // The pass number stops stepActions from advancing an action in the same pass that started it.
    actions_.push_back({toRun, director->currentPass()});
    registerForFrames();
    return toRun.get();
}

void Node::forgetAction(Action* action) {
    // Only drops the list entry and does not stop the action. Finding nothing is fine, as the
    // action may have been removed already.
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RunningAction& r) { return r.action.get() == action; });
    if (it != actions_.end()) {
        actions_.erase(it);
    }
}

void Node::stopAllActions() {
    std::vector<RunningAction> stopped;
    // The list is emptied before any stop() runs, so actions started from a stop() land in the
    // fresh list and survive.
    stopped.swap(actions_);
    for (RunningAction& running : stopped) {
        // An earlier stop() may have stopped this action or moved it to another target.
        if (running.action->getTarget() == this) {
            running.action->stop();
        }
    }
}

void Node::stopAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const RunningAction& r) { return r.action.get() == action; });
    if (it == actions_.end()) {
        return;
    }
    // Erasing may release the last reference, yet stop() is still to be called. The entry goes
    // first, so code run by stop() no longer finds the action here.
    RefPtr<Action> keep = it->action;
    actions_.erase(it);
    if (keep->getTarget() == this) {
        keep->stop();
    }
}

void Node::stopActionByTag(int tag) {
    if (tag == Action::invalidTag) {
        return;
    }
    if (Action* action = getActionByTag(tag)) {
        stopAction(action);
    }
}

void Node::stopAllActionsByTag(int tag) {
    if (tag == Action::invalidTag) {
        return;
    }
    // Looks the tag up afresh each time because stop() may change the list; stopAction erases the
    // entry it is given, so each round makes progress.
    while (Action* action = getActionByTag(tag)) {
        stopAction(action);
    }
}

Action* Node::getActionByTag(int tag) const {
    if (tag == Action::invalidTag) {
        return nullptr;
    }
    for (const RunningAction& running : actions_) {
        if (running.action->getTag() == tag) {
            return running.action.get();
        }
    }
    return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions_.size();
}

void Node::stepActions(float dt, std::uint64_t pass) {
    struct Due {
        RefPtr<Action> action;
        std::uint64_t run;
    };
    // A copy: the actions may start, stop or remove actions (their own included).
    std::vector<Due> due;
    due.reserve(actions_.size());
    for (const RunningAction& running : actions_) {
        // Started in this pass means due in the next: an action added in pass 7 is first stepped
        // in pass 8.
        if (running.addedInPass < pass) {
            // The run number marks this particular run, so a stop and restart during the loop can
            // be told from an undisturbed action.
            due.push_back({running.action, running.action->runNumber()});
        }
    }
    for (Due& entry : due) {
        Action* action = entry.action.get();
        // An action stepped earlier in this loop may have stopped this one, or restarted it; a
        // restarted run must not receive this frame's time.
        if (action->getTarget() != this || action->runNumber() != entry.run) {
            continue;
        }
        action->step(dt);
        // The same check again, because step() may have stopped or restarted its own action. The
        // finished one leaves the list before stop(), so code run from there no longer counts it.
        if (action->getTarget() == this && action->runNumber() == entry.run && action->isDone()) {
            forgetAction(action);
            action->stop();
        }
    }
}

// --- Scheduled calls ----------------------------------------------------------------------

void Node::scheduleUpdate() {
    // Calling again while scheduled changes nothing, not even the recorded pass.
    if (!updateScheduled_) {
        updateScheduled_ = true;
        updateScheduledInPass_ = Director::getInstance()->currentPass();
        registerForFrames();
    }
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        log("Node: schedule '%s' without a callback", key.c_str());
        return;
    }
    // The old timer with this key is cancelled before the new one is appended. During a frame both
    // may sit in the list for a while, but the old one is marked and ignored.
    unschedule(key);
    Timer timer;
    timer.key = key;
    timer.callback = std::move(callback);
    timer.interval = interval > 0.0f ? interval : 0.0f;
    // Any negative count becomes -1, which runTimers neither counts down nor treats as finished. A
    // repeat of 2 gives three calls, with 2, 1 and 0 left before each.
    timer.repeatsLeft = repeat < 0 ? -1 : repeat;
    timer.delay = delay > 0.0f ? static_cast<double>(delay) : 0.0;
    timer.waitingForDelay = delay > 0.0f;
    timer.addedInPass = Director::getInstance()->currentPass();
    timers_.push_back(std::move(timer));
    registerForFrames();
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // No repeats makes the first firing the last. A delay of 0 fires in the node's next timer
    // pass.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    for (Timer& timer : timers_) {
        if (timer.key == key) {
            timer.cancelled = true;
        }
    }
    // During a frame runTimers may be walking this list by index, so entries are only marked;
    // erasing would shift the ones still to come. The marked ones are erased when runTimers ends.
    if (!Director::getInstance()->isInsideFrameUpdate()) {
        std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
    }
}

void Node::unscheduleAllCallbacks() {
    for (Timer& timer : timers_) {
        timer.cancelled = true;
    }
    if (!Director::getInstance()->isInsideFrameUpdate()) {
        timers_.clear();
    }
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&key](const Timer& t) { return t.key == key && !t.cancelled; });
}

void Node::runTimers(float dt, std::uint64_t pass) {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        // Timers added by a callback in this pass are reached by the loop too, since the size is
        // read anew, but they wait for a later pass.
        if (timers_[i].cancelled || timers_[i].addedInPass >= pass) {
            continue;
        }
        timers_[i].elapsed += static_cast<double>(dt);
        // Fires as often as the time allows; the callbacks may add timers (the vector may move).
        while (i < timers_.size() && !timers_[i].cancelled) {
            Timer& timer = timers_[i];
            double due = timer.waitingForDelay ? timer.delay : static_cast<double>(timer.interval);
            // The small tolerance lets a timer fire on the frame that reaches its time despite
            // rounding. Elapsed may then dip slightly below 0, which evens out over later frames.
            if (timer.elapsed + actionTimeEpsilon < due) {
                break;
            }
            // Subtracting keeps the remainder, so no time is lost. With delay 1, interval 0.5 and
            // a step of 1.6, it fires at 1 with 0.6 left, fires again at 0.5, and carries 0.1
            // over.
            timer.elapsed -= due;
            timer.waitingForDelay = false;
            bool last = timer.repeatsLeft == 0;
            if (timer.repeatsLeft > 0) {
                --timer.repeatsLeft;
            }
            if (last) {
                // Marked before the call, so the callback sees its key as free and may schedule it
                // again.
                timer.cancelled = true;
            }
            // A callback that schedules something can make the vector move and destroy the stored
            // function while it runs, so a copy is called and timer is not used afterwards.
            std::function<void(float)> callback = timer.callback;
            // The callback is told the delay or interval that was due, not the frame's time; only
            // timers due every frame get dt.
            float elapsed = due > 0.0 ? static_cast<float>(due) : dt;
            callback(elapsed);
            if (due <= 0.0) {
                break;  // every-frame timers fire once per frame
            }
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// --- Drawing ------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                 std::uint8_t parentOpacity, Color3B parentColor, bool parentCascadesOpacity,
                 bool parentCascadesColor) {
    // Skips the whole subtree, so the drawn values of skipped nodes stay as the last visit left
    // them.
    if (!visible_ || culled_) {
        return;
    }
    const AffineTransform transform = parentToWorld * getNodeToParentTransform();
    // The parent's values come in as arguments, giving the result of getDisplayedOpacity without
    // climbing the tree for each node.
    drawnOpacity_ = parentCascadesOpacity
                        ? static_cast<std::uint8_t>(opacity_ * parentOpacity / 255)
                        : opacity_;
    drawnColor_ = parentCascadesColor
                      ? Color3B(static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                                static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                                static_cast<std::uint8_t>(color_.b * parentColor.b / 255))
                      : color_;
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // After sorting, negative z-orders are at the front. The index carries on past draw(), so
    // z-orders -1, 0, 2 draw as -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, transform, drawnOpacity_, drawnColor_, cascadeOpacity_,
                            cascadeColor_);
    }
    draw(renderer, transform);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, transform, drawnOpacity_, drawnColor_, cascadeOpacity_,
                            cascadeColor_);
    }
}

void Node::walkInDrawOrder(const std::function<void(Node*)>& visitor) {
    // Keeps the same order as visit but does not skip hidden or culled nodes; a visitor that cares
    // must test for that itself.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->walkInDrawOrder(visitor);
    }
    visitor(this);
    for (; i < children_.size(); ++i) {
        children_[i]->walkInDrawOrder(visitor);
    }
}

}  // namespace engine
