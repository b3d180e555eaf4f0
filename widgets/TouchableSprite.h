#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/nodes/Sprite.h"
#include "engine/input/Touch.h"
#include "engine/base/Vec2.h"

// The button of every screen: a sprite that takes touches through a listener of its own with a
// fixed priority, decides by its own rules whether a touch is a tap, may show a lit (pressed)
// picture while it is held and fade back to the normal one when let go, and reports through
// four callbacks. The callbacks never run inside touch handling: each one runs at the widget's
// next action update (the next frame), and only while the widget runs.
//
// A touch counts as a tap when it began inside the hit rectangle while the widget was enabled
// (and, with opacity control, shown and at least 50 opaque), the widget still passes those
// tests when the touch ends, and the touch was inside the rectangle at its last move (or never
// moved). Where the touch ends does not matter; with `setMovedTap(true)` the last condition
// falls away. A tap whose widget has been disabled before its callback runs (two taps in one
// frame, the first of which locked the screen) does nothing.
class TouchableSprite : public engine::Sprite {
  public:
    using Callback = std::function<void(engine::Node*)>;

    // The child tag of the lit overlay.
    static constexpr int litOverlayTag = 375;
    // The opacity below which a widget with opacity control ignores touches.
    static constexpr std::uint8_t touchableOpacity = 50;

    // A widget showing the atlas frame `frameName`; null (logged by the engine) when the frame
    // is missing. `tag` is the creator's identifier (read with tag(), apart from the node's
    // tag); the additional width and height enlarge the hit rectangle; `priority` is the fixed
    // touch priority (lower first, never 0).
    static engine::RefPtr<TouchableSprite> createWithFrame(const std::string& frameName, int tag,
                                                           float additionalWidth,
                                                           float additionalHeight,
                                                           bool allowOpacityControl, bool swallow,
                                                           int priority);
    // As createWithFrame, the picture loaded from a file; the file is registered as a frame of
    // its own name when the frame cache has none of that name.
    static engine::RefPtr<TouchableSprite> createWithFile(const std::string& fileName, int tag,
                                                          float additionalWidth,
                                                          float additionalHeight,
                                                          bool allowOpacityControl, bool swallow,
                                                          int priority);
    // A widget with a lit picture name (no overlay), picture switching and opacity control on,
    // priority 1, swallowing, no additional area.
    static engine::RefPtr<TouchableSprite> createWithFrames(const std::string& normalFrameName,
                                                            const std::string& litFrameName,
                                                            int tag);

    // Puts every setting back to what createWithFrame gives, keeping the picture shown. The lit
    // look goes (name and overlay), and so does the touch listener; a running widget registers
    // a new one with the new swallow flag and priority.
    void reInitialize(const std::string& frameName, int tag, float additionalWidth,
                      float additionalHeight, bool allowOpacityControl, bool swallow, int priority);

    // Pictures.
    // Turns picture switching on with `frameName` as the lit picture, and lays a copy of it
    // over the widget for the fade back to normal (not when it is the normal picture itself).
    void setLitTexture(const std::string& frameName);
    // The same for a picture file, registered as a frame of its own name first when needed.
    void setLitFileTexture(const std::string& fileName);
    // Shows another normal picture (a frame, or a file registered as one), keeping the blend.
    void setNormalTexture(const std::string& name);
    // Shows the lit picture, when there is one.
    void setLitMode();
    // Shows the normal picture at once, fades the lit overlay away over 0.5 s, and fires the
    // cancelled callback.
    void setNormalMode();

    // Settings.
    // Enabling a widget that is held lets it go (normal look when picture switching is on);
    // disabling it changes nothing of its look but makes it ignore every touch event.
    void setStatus(bool enabled);
    // Registers the listener again at once when it is registered.
    void setSwallow(bool swallow);
    // Takes effect at the next registration (entering the running scene, or setSwallow).
    void setPriority(int priority);
    void setAllowOpacityControl(bool allow) { allowOpacityControl_ = allow; }
    void setAllowChangeTexture(bool allow) { allowChangeTexture_ = allow; }
    void setMovedTap(bool movedTap) { movedTap_ = movedTap; }
    void setAdditionalTouchArea(float width, float height) {
        additionalTouchArea_ = {width, height};
    }
    // How the additional area is shared: (0.5, 0.5) evenly, (0, 0) all to the right and above,
    // (1, 1) all to the left and below.
    void setTouchAnchorPoint(engine::Vec2 anchor) { touchAnchorPoint_ = anchor; }
    void setBeganAction(Callback action) { beganAction_ = std::move(action); }
    void setMovedAction(Callback action) { movedAction_ = std::move(action); }
    void setEndedAction(Callback action) { endedAction_ = std::move(action); }
    void setCanceledAction(Callback action) { canceledAction_ = std::move(action); }
    // Takes the listener off the dispatcher and forgets it.
    void removeFixedPriorityDispatcher();

    // Geometry, in node coordinates measured from the anchor point.
    // The hit rectangle: the picture's size plus the additional area, shared by the touch
    // anchor; inclusive on every edge.
    engine::Rect rect() const;
    // A rectangle whose left edge is at the anchor point; not used for hits.
    engine::Rect rect2(float extraWidth, float extraHeight) const;
    // The touch lies in the hit rectangle; never while the widget is shrunk to nothing.
    virtual bool containsTouchLocation(const engine::Touch* touch) const;

    // Visible flag set and, with opacity control on, opacity at least 50.
    bool isVisible() const override;
    void setVisible(bool visible) override;

    // Queries.
    int tag() const { return tag_; }
    const std::string& getNormalTextureName() const { return normalTextureName_; }
    const std::string& getLitTextureName() const { return litTextureName_; }
    bool isReleased() const { return released_ != 0; }
    bool isDisabled() const { return disabled_ != 0; }
    bool isAllowChangeTexture() const { return allowChangeTexture_; }
    bool isAllowOpacityControl() const { return allowOpacityControl_; }
    bool isSwallow() const { return swallow_; }
    int getPriority() const { return priority_; }
    bool isMovedTap() const { return movedTap_; }
    engine::Size getAdditionalTouchArea() const { return additionalTouchArea_; }
    engine::Vec2 getTouchAnchorPoint() const { return touchAnchorPoint_; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }
    engine::Sprite* getLitOverlay() const { return litOverlay_.get(); }

    // Touch handling, called by the widget's listener.
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);
    virtual void onTouchCancelled(engine::Touch* touch);
    // The listener holds the widget for the length of one event.
    virtual void touchDelegateRetain();
    virtual void touchDelegateRelease();

    void onEnter() override;
    void onExit() override;

    TouchableSprite() = default;

  protected:
    ~TouchableSprite() override;

  private:
    bool initWithFrameName(const std::string& frameName);
    bool initWithFileName(const std::string& fileName);
    void setSettings(const std::string& frameName, int tag, float additionalWidth,
                     float additionalHeight, bool allowOpacityControl, bool swallow, int priority);
    // With opacity control on: shown and at least 50 opaque. Always true without it.
    bool passesOpacityGate() const;
    void registerTouchListener();
    // Runs `action` (a copy of it as it is now) at the next action update.
    void fire(const Callback& action);
    // The same for the tap's callback, which is dropped when the widget has been disabled by
    // then.
    void fireTap();

    int released_ = 1;
    int disabled_ = 0;
    std::string normalTextureName_;
    std::string litTextureName_;
    std::int32_t tag_ = 0;
    bool allowChangeTexture_ = false;
    bool allowOpacityControl_ = false;
    Callback beganAction_;
    Callback movedAction_;
    Callback endedAction_;
    Callback canceledAction_;
    bool swallow_ = false;
    std::int32_t priority_ = 1;
    bool movedTap_ = false;
    engine::Size additionalTouchArea_;
    engine::Vec2 touchAnchorPoint_{0.5f, 0.5f};
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::RefPtr<engine::Sprite> litOverlay_;
};
