/*
 * Turns touches on a sprite into began, moved, ended and cancelled callbacks, with an optional lit
 * look while it is held. The listener, registered in `onEnter()` and dropped in `onExit()`, passes
 * events to the `onTouch` methods, which check opacity and `disabled_` and queue the callbacks as
 * actions. They share `released_`: 0 while a touch is held inside the hit rectangle, 1 otherwise,
 * which decides whether the end of a touch is a tap. The factories load the picture and then call
 * `setSettings()`, which clears callbacks and lit look, so both are set on the finished widget.
 */
#include "widgets/TouchableSprite.h"

#include <utility>

#include "engine/base/AffineTransform.h"
#include "engine/runtime/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"

using engine::RefPtr;

namespace {

constexpr float litFadeSeconds = 0.5f;
constexpr float litFadeEaseRate = 1.0f;

engine::SpriteFrameCache& frameCache() {
    return *engine::SpriteFrameCache::getInstance();
}

engine::EventDispatcher& dispatcher() {
    return *engine::Director::getInstance()->getEventDispatcher();
}

// The frame named after a picture file, registering the file's whole picture under that name
// when the cache has no such frame yet.
RefPtr<engine::SpriteFrame> frameForFile(const std::string& fileName) {
    if (RefPtr<engine::SpriteFrame> frame = frameCache().getSpriteFrameByName(fileName)) {
        return frame;
    }
    return frameCache().addSpriteFrameFromFile(fileName);
}

// Holds the widget for the length of one touch event, so that whatever the event sets off, the
// handler never runs on a widget that is gone.
class EventHold {
  public:
    explicit EventHold(TouchableSprite& widget) : widget_(widget) { widget_.touchDelegateRetain(); }
    // A copy would release the widget a second time without having retained it.
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;
    // This may drop the last reference and destroy the widget, so a listener lambda must not use
    // `this` after its hold has ended.
    ~EventHold() { widget_.touchDelegateRelease(); }

  private:
    TouchableSprite& widget_;
};

}  // namespace

RefPtr<TouchableSprite> TouchableSprite::createWithFrame(const std::string& frameName, int tag,
                                                         float additionalWidth,
                                                         float additionalHeight,
                                                         bool allowOpacityControl, bool swallow,
                                                         int priority) {
    RefPtr<TouchableSprite> widget = engine::makeRef<TouchableSprite>();
    if (!widget->initWithFrameName(frameName)) {
        return nullptr;
    }
    widget->setSettings(frameName, tag, additionalWidth, additionalHeight, allowOpacityControl,
                        swallow, priority);
    return widget;
}

RefPtr<TouchableSprite> TouchableSprite::createWithFile(const std::string& fileName, int tag,
                                                        float additionalWidth,
                                                        float additionalHeight,
                                                        bool allowOpacityControl, bool swallow,
                                                        int priority) {
    RefPtr<TouchableSprite> widget = engine::makeRef<TouchableSprite>();
    if (!widget->initWithFileName(fileName)) {
        return nullptr;
    }
    widget->setSettings(fileName, tag, additionalWidth, additionalHeight, allowOpacityControl,
                        swallow, priority);
    return widget;
}

RefPtr<TouchableSprite> TouchableSprite::createWithFrames(const std::string& normalFrameName,
                                                          const std::string& litFrameName,
                                                          int tag) {
    RefPtr<TouchableSprite> widget = engine::makeRef<TouchableSprite>();
    if (!widget->initWithFrameName(normalFrameName)) {
        return nullptr;
    }
    widget->setSettings(normalFrameName, tag, 0.0f, 0.0f, true, true, 1);
    // Set after `setSettings()`, which clears both fields. Only the name is stored: `setLitMode()`
    // looks the frame up at each press, and if it is missing the normal picture simply stays.
    widget->litTextureName_ = litFrameName;
    widget->allowChangeTexture_ = true;
    return widget;
}

bool TouchableSprite::initWithFrameName(const std::string& frameName) {
    RefPtr<engine::SpriteFrame> frame = frameCache().getSpriteFrameByName(frameName);
    if (!frame) {
        engine::log("TouchableSprite: no frame %s", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool TouchableSprite::initWithFileName(const std::string& fileName) {
    // The picture of the file itself, also when an atlas frame has the same name.
    RefPtr<engine::Texture2D> texture =
        engine::Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) {
        return false;
    }
    // The sprite shows a frame made directly from the texture below, but `setNormalMode()` later
    // looks the picture up by name, so the cache needs an entry under the file name as well.
    if (!frameCache().hasSpriteFrame(fileName) && !frameCache().addSpriteFrameFromFile(fileName)) {
        return false;
    }
    return initWithSpriteFrame(engine::SpriteFrame::createWithTexture(texture, fileName));
}

// Writes fields only. A new swallow flag or priority reaches the dispatcher at the next
// `registerTouchListener()`, and an existing overlay or listener is left for `reInitialize()` to
// remove.
void TouchableSprite::setSettings(const std::string& frameName, int tag, float additionalWidth,
                                  float additionalHeight, bool allowOpacityControl, bool swallow,
                                  int priority) {
    released_ = 1;
    disabled_ = 0;
    normalTextureName_ = frameName;
    litTextureName_.clear();
    tag_ = tag;
    allowChangeTexture_ = false;
    allowOpacityControl_ = allowOpacityControl;
    beganAction_ = nullptr;
    movedAction_ = nullptr;
    endedAction_ = nullptr;
    canceledAction_ = nullptr;
    swallow_ = swallow;
    priority_ = priority;
    movedTap_ = false;
    additionalTouchArea_ = {additionalWidth, additionalHeight};
    touchAnchorPoint_ = {0.5f, 0.5f};
}

void TouchableSprite::reInitialize(const std::string& frameName, int tag, float additionalWidth,
                                   float additionalHeight, bool allowOpacityControl, bool swallow,
                                   int priority) {
    // The old listener carries the old swallow flag and priority, so it goes before the settings
    // change. The callbacks are cleared too and must be set again by the caller; `frameName` is
    // only stored, not shown.
    removeFixedPriorityDispatcher();
    if (litOverlay_) {
        litOverlay_->removeFromParent(true);
        litOverlay_ = nullptr;
    }
    setSettings(frameName, tag, additionalWidth, additionalHeight, allowOpacityControl, swallow,
                priority);
    // A widget outside the running scene gets its listener from `onEnter()`; registering here as
    // well would leave it with two.
    if (isRunning()) {
        registerTouchListener();
    }
}

TouchableSprite::~TouchableSprite() {
    // The listener's lambdas hold a bare `this`, so it must not outlive the widget in the
    // dispatcher. After a normal `onExit()` there is nothing left to remove.
    removeFixedPriorityDispatcher();
}

void TouchableSprite::setLitTexture(const std::string& frameName) {
    litTextureName_ = frameName;
    allowChangeTexture_ = true;
    // The name and the flag are already stored, so presses still go through the lit and normal
    // modes; an overlay equal to the normal picture would show no fade.
    if (frameName == normalTextureName_) {
        return;
    }
    if (litOverlay_) {
        litOverlay_->removeFromParent(true);
        litOverlay_ = nullptr;
    }
    RefPtr<engine::Sprite> overlay = engine::Sprite::createWithSpriteFrameName(frameName);
    // Without the frame there is no fade, but the lit name and picture switching stay set.
    if (!overlay) {
        return;
    }
    overlay->stopAllActions();
    // The overlay plays no part in the press itself, which swaps the widget's own frame. It waits
    // hidden and transparent until `setNormalMode()` uses it for the fade.
    overlay->setOpacity(0);
    overlay->setVisible(false);
    // Together with the position (0, 0) this puts the overlay's lower left corner on the widget's,
    // so pictures of equal size cover each other exactly.
    overlay->setIgnoreAnchorPointForPosition(true);
    overlay->setPosition(0.0f, 0.0f);
    addChild(overlay, 0, litOverlayTag);
    litOverlay_ = std::move(overlay);
}

void TouchableSprite::setLitFileTexture(const std::string& fileName) {
    // Called for its effect on the cache: `setLitTexture()` finds pictures by frame name only.
    frameForFile(fileName);
    setLitTexture(fileName);
}

void TouchableSprite::setNormalTexture(const std::string& name) {
    normalTextureName_ = name;
    RefPtr<engine::SpriteFrame> frame = frameForFile(name);
    if (!frame) {
        return;
    }
    // Read before the frame changes and put back afterwards, so that the swap cannot alter the
    // blending chosen for this widget.
    const engine::BlendMode blend = getBlendMode();
    setSpriteFrame(frame);
    setBlendMode(blend);
}

void TouchableSprite::setLitMode() {
    // Picture switching can be on without a lit name, through `setAllowChangeTexture()`; a press
    // then leaves the picture alone.
    if (litTextureName_.empty()) {
        return;
    }
    if (RefPtr<engine::SpriteFrame> frame = frameCache().getSpriteFrameByName(litTextureName_)) {
        setSpriteFrame(frame);
    }
}

void TouchableSprite::setNormalMode() {
    if (RefPtr<engine::SpriteFrame> frame = frameCache().getSpriteFrameByName(normalTextureName_)) {
        setSpriteFrame(frame);
    }
    // The widget already shows the normal picture underneath, so the overlay starts at full
    // opacity and fades to reveal it. Stopping its actions first lets a quick second release start
    // the fade afresh instead of running two at once.
    if (litOverlay_) {
        litOverlay_->setOpacity(255);
        litOverlay_->stopAllActions();
        litOverlay_->runAction(engine::Sequence::create(
            engine::Show::create(),
            engine::EaseOut::create(engine::FadeTo::create(litFadeSeconds, 0), litFadeEaseRate),
            engine::Hide::create()));
    }
    // Belongs to the return to the normal look, whatever caused it: with picture switching on,
    // `onTouchEnded()` also queues this callback, before the tap's own.
    fire(canceledAction_);
}

void TouchableSprite::setStatus(bool enabled) {
    if (!enabled) {
        disabled_ = 1;
        return;
    }
    disabled_ = 0;
    // A widget disabled while held ignores the end of that touch, so `released_` is still 0 and
    // the lit look still shows. Enabling it clears both, and no tap is fired.
    if (released_ == 0) {
        released_ = 1;
        if (allowChangeTexture_) {
            setNormalMode();
        }
    }
}

void TouchableSprite::setSwallow(bool swallow) {
    swallow_ = swallow;
    // The swallow flag is handed over when a listener is registered, so a change needs a new
    // registration. Without a listener, the stored value waits for `onEnter()`.
    if (touchListener_) {
        removeFixedPriorityDispatcher();
        registerTouchListener();
    }
}

void TouchableSprite::setPriority(int priority) {
    priority_ = priority;
}

void TouchableSprite::removeFixedPriorityDispatcher() {
    if (!touchListener_) {
        return;
    }
    // The dispatcher may have let go of the listener already; then only the widget's own reference
    // is dropped.
    if (touchListener_->isRegistered()) {
        dispatcher().removeEventListener(touchListener_.get());
    }
    touchListener_ = nullptr;
}

engine::Rect TouchableSprite::rect() const {
    const engine::Size& size = getContentSize();
    // The halves place the picture around the origin, which fits a widget anchored at its centre.
    // A 100 by 40 picture with 20 by 10 added and the touch anchor at (0.5, 0.5) gives x = -60, y
    // = -25, width 120, height 50; with the anchor at (0, 0) the corner stays at (-50, -20).
    return {-size.width * 0.5f - additionalTouchArea_.width * touchAnchorPoint_.x,
            -size.height * 0.5f - additionalTouchArea_.height * touchAnchorPoint_.y,
            size.width + additionalTouchArea_.width, size.height + additionalTouchArea_.height};
}

engine::Rect TouchableSprite::rect2(float extraWidth, float extraHeight) const {
    const engine::Size& size = getContentSize();
    return {0.0f, -(size.height + extraHeight) * 0.5f, size.width + extraWidth,
            size.height + extraHeight};
}

bool TouchableSprite::containsTouchLocation(const engine::Touch* touch) const {
    // Shrunk to nothing, as the buttons of a window about to pop in are, the widget covers no
    // point of the screen; converted back into it, every point would land on its corner.
    const engine::AffineTransform toWorld = getNodeToWorldTransform();
    // A zero determinant means that the widget or a node above it is scaled to zero along some
    // axis. The comparison is exact, so a very small scale still counts as touchable.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) {
        return false;
    }
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool TouchableSprite::isVisible() const {
    return engine::Sprite::isVisible() &&
           (!allowOpacityControl_ || getOpacity() >= touchableOpacity);
}

void TouchableSprite::setVisible(bool visible) {
    engine::Sprite::setVisible(visible);
}

// Differs from `isVisible()` when opacity control is off: the visible flag is then not looked at,
// and a hidden widget passes. `setStatus(false)` is the way to stop such a widget from reacting.
// With control on, opacity 49 fails and 50 passes.
bool TouchableSprite::passesOpacityGate() const {
    return !allowOpacityControl_ ||
           (engine::Sprite::isVisible() && getOpacity() >= touchableOpacity);
}

bool TouchableSprite::onTouchBegan(engine::Touch* touch) {
    if (!passesOpacityGate() || !containsTouchLocation(touch) || disabled_ == 1) {
        // Refusing the touch here means that its later moves and its end are not delivered to this
        // widget.
        return false;
    }
    released_ = 0;
    if (allowChangeTexture_) {
        setLitMode();
    }
    fire(beganAction_);
    return true;
}

void TouchableSprite::onTouchMoved(engine::Touch* touch) {
    if (!passesOpacityGate() || disabled_ == 1) {
        return;
    }
    // Follows the finger both ways: sliding out sets 1, sliding back in sets 0 again, so the last
    // move decides about the tap. The lit look does not change on the way.
    released_ = containsTouchLocation(touch) ? 0 : 1;
    fire(movedAction_);
}

void TouchableSprite::onTouchEnded(engine::Touch* /*touch*/) {
    // A widget that was disabled or faded out during the touch keeps `released_` and its look as
    // they are; `setStatus(true)`, `onEnter()` or `onExit()` tidies them up later.
    if (!passesOpacityGate() || disabled_ == 1) {
        return;
    }
    if (allowChangeTexture_) {
        setNormalMode();
    }
    // The look is put back before this test, so a finger that slid off also ends the lit state,
    // only without a tap. With `movedTap_` set, the tap counts all the same.
    if (released_ == 1 && !movedTap_) {
        return;
    }
    released_ = 1;
    fireTap();
}

void TouchableSprite::onTouchCancelled(engine::Touch* /*touch*/) {
    // Unlike `passesOpacityGate()`, this does not ask for the visible flag, so a widget hidden
    // during the touch still returns to its normal state.
    if ((allowOpacityControl_ && getOpacity() < touchableOpacity) || disabled_ == 1) {
        return;
    }
    if (allowChangeTexture_) {
        setNormalMode();
    }
    released_ = 1;
    engine::log("TouchCanceled");
    fire(canceledAction_);
}

void TouchableSprite::touchDelegateRetain() {
    retain();
}

void TouchableSprite::touchDelegateRelease() {
    release();
}

// Overwrites `touchListener_` without removing an earlier one, so callers must make sure that none
// is registered; otherwise the old listener could no longer be taken off through this widget.
void TouchableSprite::registerTouchListener() {
    RefPtr<engine::EventListenerTouchOneByOne> listener =
        engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow_);
    listener->onTouchBegan = [this](engine::Touch* touch) {
        const EventHold hold(*this);
        return onTouchBegan(touch);
    };
    listener->onTouchMoved = [this](engine::Touch* touch) {
        const EventHold hold(*this);
        onTouchMoved(touch);
    };
    listener->onTouchEnded = [this](engine::Touch* touch) {
        const EventHold hold(*this);
        onTouchEnded(touch);
    };
    listener->onTouchCancelled = [this](engine::Touch* touch) {
        const EventHold hold(*this);
        onTouchCancelled(touch);
    };
    dispatcher().addEventListenerWithFixedPriority(listener, priority_, this);
    touchListener_ = std::move(listener);
}

void TouchableSprite::onEnter() {
    engine::Sprite::onEnter();
    registerTouchListener();
    if (released_ == 0) {
        released_ = 1;
        if (allowChangeTexture_) {
            setNormalMode();
        }
    }
    // Comes after `setNormalMode()`, which may just have started a fade: a widget entering the
    // scene shows its normal picture at once, with no remnant of an earlier press.
    if (litOverlay_) {
        litOverlay_->stopAllActions();
        litOverlay_->setOpacity(0);
        litOverlay_->setVisible(false);
    }
}

void TouchableSprite::onExit() {
    // With the listener gone, a touch in progress can no longer report its end, so the held state
    // is cleared right here.
    removeFixedPriorityDispatcher();
    if (released_ == 0) {
        released_ = 1;
        if (allowChangeTexture_) {
            setNormalMode();
        }
    }
    engine::Sprite::onExit();
}

void TouchableSprite::fireTap() {
    if (!endedAction_) {
        return;
    }
    // The callback is copied now, but `disabled_` is read when the action runs. The copy also
    // keeps the function alive if the callback itself replaces or clears `endedAction_`.
    runAction(engine::CallFunc::create([this, action = endedAction_] {
        // Disabled since the touch ended, by a page change or a closing window that the tap
        // before this one set off: the screen the tap was meant for is going.
        if (disabled_ == 0) {
            action(this);
        }
    }));
}

void TouchableSprite::fire(const Callback& action) {
    if (!action) {
        return;
    }
    // `action` refers to a member, so the capture by value is needed: a setter or `reInitialize()`
    // called before the next update may change that member.
    runAction(engine::CallFunc::create([this, action] { action(this); }));
}
