#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/ResolutionPolicy.h"

namespace engine {

class Action;
class Renderer;

// Runs the scenes, the frame clock and the mapping between window pixels and design points.
//
// One frame: the actions (in the order their nodes first got one), then the per-frame
// updates and scheduled calls of running nodes advance by the frame step; then a scene
// asked for by runWithScene/replaceScene takes over; then the frame is drawn. Touches are
// delivered between frames.
class Director {
  public:
    static Director* getInstance();

    // --- Scenes ---------------------------------------------------------------------------
    // The first scene; it becomes the running scene during the next frame.
    void runWithScene(const RefPtr<Scene>& scene);
    // Replaces the running scene during the next frame: the old scene leaves (onExit) and its
    // actions and scheduled calls are stopped; a scene kept by the program can run again.
    void replaceScene(const RefPtr<Scene>& scene);
    // The same with a cross-fade: from the next frame the new scene is running and fades in
    // over the old one; the old one leaves when the fade ends. Touches that begin during
    // the fade are dropped. A duration of 0 or less replaces at once.
    void replaceScene(const RefPtr<Scene>& scene, float crossFadeSeconds);
    // The scene shown (during a cross-fade, the incoming one); null before the first.
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isSceneTransitioning() const { return static_cast<bool>(outgoingScene_); }
    // Gets a cross-fade to `scene` ready in a frame that has time to spare: makes the fade's
    // off-screen picture and draws the scene into it once, so that the fade's first frame
    // finds the picture made and every label of the scene drawn. Nothing shows on screen.
    void prepareCrossFade(Scene* scene);
    // The off-screen picture of a cross-fade exists (made by prepareCrossFade or by a fade
    // under way; given back when the fade ends).
    bool hasCrossFadeTarget() const { return fadeTarget_ != 0; }

    // --- Sizes ----------------------------------------------------------------------------
    // The coordinate space of the program. Until set, it equals the frame size.
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::showAll);
    Size getDesignResolutionSize() const;
    // The window in design points (the design resolution under show-all).
    Size getWinSize() const { return getDesignResolutionSize(); }
    Size getVisibleSize() const { return getDesignResolutionSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    // The drawing surface in pixels.
    Size getFrameSize() const;
    // Pixels per design point.
    float getContentScale() const;
    // Where the design area lies in the frame (pixels, origin top-left).
    PixelRect getViewportInPixels() const;
    // Full bleed: the scene is drawn over the whole frame, into the bars around the design
    // area too, so that backgrounds laid out to cover getFrameRectInDesign() continue there.
    // Touches that begin on the bars still reach no listener. Off by default: the bars are
    // black.
    void setFullBleed(bool on);
    bool isFullBleed() const { return fullBleed_; }
    // The whole frame in design points: the design area and the bars around it.
    Rect getFrameRectInDesign() const;
    // What a frame draws: the whole frame with full bleed, else the viewport.
    PixelRect getDrawnAreaInPixels() const;
    Vec2 convertPixelToDesign(Vec2 pixel) const;
    Vec2 convertDesignToPixel(Vec2 design) const;

    // --- Time -----------------------------------------------------------------------------
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Pauses the frame loop: no action advances and nothing is drawn until startAnimation.
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return animationStopped_; }
    // Frames run and the sum of their steps; during a frame, its own number and end time.
    std::uint64_t getFrameCount() const { return frameCount_; }
    double getTotalTime() const { return totalTime_; }
    // Milliseconds for measuring gestures: the frame clock in headless runs (so replays are
    // exact), the system's steady clock otherwise.
    double getTimeMilliseconds() const;
    void setUsesFrameClockForTime(bool frameClock) { frameClockTime_ = frameClock; }
    // Accepted for code written for 3D-capable engines; everything lies in one plane and is
    // drawn in scene-graph order.
    void setDepthTest(bool enabled) { depthTest_ = enabled; }
    bool isDepthTest() const { return depthTest_; }

    // Work of the host's run at the start of every frame, before the actions: results that
    // another thread has handed over (answers from a server). Null removes it.
    void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }

    // Asks the running loop to stop after this frame.
    void end();
    bool isEnding() const { return ending_; }

    // --- Services -------------------------------------------------------------------------
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    TextureCache* getTextureCache() { return &textureCache_; }

    // --- For the loops --------------------------------------------------------------------
    // Advances by dt seconds and draws (nothing while the animation is stopped).
    void drawFrame(double dt);
    // Draws the current state again without advancing.
    void redraw();
    // One frame of a host's loop: advances by the time since its last frame (one frame's
    // interval after a rest or when the clock did not move, never more than a quarter of a
    // second) and draws; while the animation is stopped it draws the current state again.
    void drawLoopFrame(double secondsSinceLastFrame, bool afterRest);
    static constexpr double longestLoopStep = 0.25;
    // Whether anything would change on the next frame: running actions or scheduled work of
    // running nodes, a scene waiting to take over, a cross-fade, or a redraw request.
    bool needsFrames() const;
    void requestRedraw() { redrawRequested_ = true; }
    // Frames redraw only where their picture differs from the last one (on by default); the
    // next frame is drawn whole after requestWholeRedraw (the window lost its picture).
    void setRedrawsOnlyChanges(bool onlyChanges) { redrawsOnlyChanges_ = onlyChanges; }
    bool redrawsOnlyChanges() const { return redrawsOnlyChanges_; }
    void requestWholeRedraw() { wholeRedrawRequested_ = true; }
    // Pixels of the design area drawn by the last frame.
    long long getLastDrawnPixels() const { return lastDrawnPixels_; }
    // Touches in output pixels (y down). One that begins on the bars outside the design area
    // is dropped, with everything that follows it.
    void handleTouchDown(int id, Vec2 pixel);
    void handleTouchMove(int id, Vec2 pixel);
    void handleTouchUp(int id, Vec2 pixel);
    void handleTouchCancel(int id);
    void cancelAllTouches();
    // A key pressed, by its name (engine/input/KeyNames.h), for the keyboard listeners.
    void handleKeyPressed(const std::string& keyName);
    // Text typed while text entry is on (engine/input/TextInput.h), as UTF-8.
    void handleTextInput(const std::string& utf8);
    // Leaves the running scene and forgets every scene, listener, texture and pending work
    // (when a loop ends).
    void reset();

    // --- Node bookkeeping (used by Node) --------------------------------------------------
    void registerFrameNode(Node* node);
    void unregisterFrameNode(Node* node);
    std::uint64_t currentPass() const { return pass_; }
    bool isInsideFrameUpdate() const { return insideUpdate_; }

  private:
    Director() = default;
    void switchScenes();
    void finishTransition();
    void update(double dt);
    void render();
    // `pixelScale` shrinks the drawing for an off-screen frame smaller than the output.
    void drawScene(Renderer& renderer, Scene* scene, float pixelScale = 1.0f);
    // Draws `scene` (nothing when null) into the fade's off-screen picture, made first when
    // missing or of another size; false when the device has no such picture.
    bool drawIntoFadeTarget(Renderer& renderer, Scene* scene);
    void releaseFadeTarget();
    Renderer* currentRenderer(RenderDevice& device);
    Touch* touchFor(int id);

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    float nextFadeSeconds_ = 0.0f;
    RefPtr<Scene> outgoingScene_;
    double fadeElapsed_ = 0.0;
    double fadeDuration_ = 0.0;
    RenderDevice::TextureHandle fadeTarget_ = 0;
    int fadeTargetWidth_ = 0;
    int fadeTargetHeight_ = 0;
    std::uint64_t fadeTargetGeneration_ = 0;

    bool designSet_ = false;
    Size designSize_;

    double animationInterval_ = 1.0 / 60.0;
    bool animationStopped_ = false;
    bool ending_ = false;
    std::function<void()> frameStartHook_;
    bool depthTest_ = false;
    bool redrawRequested_ = false;
    bool redrawsOnlyChanges_ = true;
    bool fullBleed_ = false;
    bool wholeRedrawRequested_ = true;
    long long lastDrawnPixels_ = 0;
    bool frameClockTime_ = false;
    std::uint64_t frameCount_ = 0;
    double totalTime_ = 0.0;

    std::uint64_t pass_ = 0;
    bool insideUpdate_ = false;
    std::vector<Node*> frameNodes_;

    EventDispatcher eventDispatcher_;
    TextureCache textureCache_;
    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace engine
