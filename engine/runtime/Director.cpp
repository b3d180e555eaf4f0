/*
 * Drives the engine frame by frame: drawFrame advances the clock, steps the registered nodes,
 * carries out a requested scene change and renders. Scene requests are only noted in nextScene_
 * and take effect in switchScenes, so the running scene is not replaced in the middle of an
 * update. Input arrives in window pixels, is converted to design points and goes to the event
 * dispatcher with the running scene. The flags redrawRequested_ and wholeRedrawRequested_ record
 * whether a frame is due and whether it must be drawn in full. Device objects are kept with the
 * render generation that made them and are dropped when it changes.
 */
#include "engine/runtime/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/RetainedFrame.h"
#include "engine/resources/PictureSets.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
// The renderer survives between frames so that its buffers are reused, and the last frame's
// picture so that the next one redraws only what changed.
struct RendererSlot {
    std::unique_ptr<Renderer> renderer;
    RetainedFrame frame;
    RenderDevice* device = nullptr;
    std::uint64_t generation = 0;
};
// Allocated on first use and never deleted, so no Renderer is torn down during static destruction,
// when its device may be gone.
RendererSlot& rendererSlot() {
    static RendererSlot* slot = new RendererSlot();
    return *slot;
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: scenes held in static handles are released after main returns and
    // still talk to the director then.
    static Director* instance = new Director();
    return instance;
}

// --- Scenes ---------------------------------------------------------------------------------

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        log("Director: runWithScene without a scene");
        return;
    }
    if (runningScene_ || nextScene_) {
        log("Director: a scene runs already; runWithScene replaces it");
    }
    nextScene_ = scene;
    nextFadeSeconds_ = 0.0f;
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    replaceScene(scene, 0.0f);
}

void Director::replaceScene(const RefPtr<Scene>& scene, float crossFadeSeconds) {
    if (!scene) {
        log("Director: replaceScene without a scene");
        return;
    }
    nextScene_ = scene;
    nextFadeSeconds_ = crossFadeSeconds;
}

// Without a fade the old scene exits and is cleaned up before the new one enters. With a fade the
// new one enters at once, and the old one stays in outgoingScene_ until finishTransition.
void Director::switchScenes() {
    if (!nextScene_) {
        return;
    }
    // Emptied before any scene callback runs, so that a replaceScene called from onEnter or onExit
    // is kept for the next frame.
    RefPtr<Scene> incoming = std::move(nextScene_);
    nextScene_ = nullptr;
    // A fade still running is completed first. When A fades to B and A is asked for again, A gets
    // its onExit and cleanup here before it enters anew below.
    if (outgoingScene_) {
        finishTransition();
    }
    if (incoming == runningScene_) {
        return;
    }
    RefPtr<Scene> old = runningScene_;
    runningScene_ = incoming;
    if (old && nextFadeSeconds_ > 0.0f) {
        outgoingScene_ = old;
        fadeElapsed_ = 0.0;
        fadeDuration_ = static_cast<double>(nextFadeSeconds_);
        // The dispatcher stays disabled while two scenes are on screen; finishTransition enables
        // it again.
        eventDispatcher_.setEnabled(false);
        incoming->onEnter();
        return;
    }
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // The old scene's exit may already have asked for another scene; this one still enters
    // and the other follows on the next frame.
    incoming->onEnter();
}

void Director::finishTransition() {
    // Cleared before the exit callbacks, so that code run by them no longer sees a transition in
    // progress.
    RefPtr<Scene> old = std::move(outgoingScene_);
    outgoingScene_ = nullptr;
    // A full-screen picture: given back until the next cross-fade.
    releaseFadeTarget();
    eventDispatcher_.setEnabled(true);
    if (old && old != runningScene_) {
        old->onExit();
        old->cleanup();
    }
}

// --- Sizes ----------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // Written as negated comparisons so that NaN, which fails every ordering test, is refused
    // along with zero and negative sizes.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
        log("Director: design resolution %g x %g refused", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    designSet_ = true;
    designSize_ = {width, height};
    // The program sets its design area once, at start: the pictures' set is chosen with it.
    RenderDevice* device = Engine::renderDevice();
    // Must follow the assignment of designSize_, because getContentScale reads it to tell how many
    // pixels a design point covers.
    PictureSets::choose(getContentScale(), device != nullptr ? device->maxTextureSide() : 0);
}

Size Director::getFrameSize() const {
    if (RenderDevice* device = Engine::renderDevice()) {
        return {static_cast<float>(device->outputWidth()),
                static_cast<float>(device->outputHeight())};
    }
    return designSet_ ? designSize_ : Size();
}

Size Director::getDesignResolutionSize() const {
    return designSet_ ? designSize_ : getFrameSize();
}

// The smaller ratio makes the whole design area fit inside the frame. A 640 x 1136 design in a
// 1280 x 2400 frame gives min(2, 2.11) = 2, which leaves bars above and below. If either size is
// not positive the scale is 1, so callers can divide by it.
float Director::getContentScale() const {
    Size frame = getFrameSize();
    Size design = getDesignResolutionSize();
    if (!(design.width > 0.0f) || !(design.height > 0.0f) || !(frame.width > 0.0f) ||
        !(frame.height > 0.0f)) {
        return 1.0f;
    }
    return std::min(frame.width / design.width, frame.height / design.height);
}

PixelRect Director::getViewportInPixels() const {
    Size frame = getFrameSize();
    Size design = getDesignResolutionSize();
    float scale = getContentScale();
    float width = design.width * scale;
    float height = design.height * scale;
    float left = (frame.width - width) * 0.5f;
    float top = (frame.height - height) * 0.5f;
    PixelRect rect;
    // Edges are rounded outward so that partly covered pixels belong to the viewport, and the
    // 0.001 keeps float noise from adding a pixel. With a 640 x 1136 design in a 641 x 1136 frame,
    // left is 0.5, so x becomes 0 and the right edge 641.
    rect.x = static_cast<int>(std::floor(left + 0.001f));
    rect.y = static_cast<int>(std::floor(top + 0.001f));
    rect.width = static_cast<int>(std::ceil(left + width - 0.001f)) - rect.x;
    rect.height = static_cast<int>(std::ceil(top + height - 0.001f)) - rect.y;
    return rect;
}

void Director::setFullBleed(bool on) {
    if (fullBleed_ != on) {
        fullBleed_ = on;
        wholeRedrawRequested_ = true;
        redrawRequested_ = true;
    }
}

// The whole window in design points, bars included. With a 640 x 1136 design in a 1280 x 2400
// frame the scale is 2 and the top bar 64 pixels, so the rectangle starts at y = 1136 - (2400 -
// 64) / 2 = -32 and is 1200 high.
Rect Director::getFrameRectInDesign() const {
    const Size frame = getFrameSize();
    const float scale = getContentScale();
    const Vec2 low = convertPixelToDesign({0.0f, frame.height});
    return {low, Size(frame.width / scale, frame.height / scale)};
}

PixelRect Director::getDrawnAreaInPixels() const {
    if (!fullBleed_) {
        return getViewportInPixels();
    }
    const Size frame = getFrameSize();
    return {0, 0, static_cast<int>(std::ceil(frame.width - 0.001f)),
            static_cast<int>(std::ceil(frame.height - 0.001f))};
}

// Pixels count down from the top and design points up from the bottom, hence the subtraction from
// design.height. Points on the bars come out negative or beyond the design size and are not
// clamped.
Vec2 Director::convertPixelToDesign(Vec2 pixel) const {
    Size frame = getFrameSize();
    Size design = getDesignResolutionSize();
    float scale = getContentScale();
    float left = (frame.width - design.width * scale) * 0.5f;
    float top = (frame.height - design.height * scale) * 0.5f;
    return {(pixel.x - left) / scale, design.height - (pixel.y - top) / scale};
}

// The inverse of convertPixelToDesign; both must use the same scale and margins, or touches would
// miss what is drawn. At scale 2 with a 64 pixel top bar, design point (320, 568) lands on pixel
// (640, 1200).
Vec2 Director::convertDesignToPixel(Vec2 point) const {
    Size frame = getFrameSize();
    Size design = getDesignResolutionSize();
    float scale = getContentScale();
    float left = (frame.width - design.width * scale) * 0.5f;
    float top = (frame.height - design.height * scale) * 0.5f;
    return {left + point.x * scale, top + (design.height - point.y) * scale};
}

// --- Time -----------------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        log("Director: frame interval %g refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// While stopped, drawFrame returns at once, so actions, timers and scene changes all stand still;
// drawLoopFrame then only redraws.
void Director::stopAnimation() {
    animationStopped_ = true;
}

void Director::startAnimation() {
    animationStopped_ = false;
    redrawRequested_ = true;
}

double Director::getTimeMilliseconds() const {
    // With the frame clock on, time moves only by the dt given to drawFrame, so it stays the same
    // throughout a frame; otherwise it is the steady clock's.
    if (frameClockTime_) {
        return totalTime_ * 1000.0;
    }
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Director::end() {
    ending_ = true;
}

// --- Frames ---------------------------------------------------------------------------------

void Director::registerFrameNode(Node* node) {
    // frameSlot_ is the node's index in frameNodes_, or negative when it is not listed, which
    // makes a second registration harmless and removal immediate. The list holds bare pointers, so
    // a node must be unregistered before it is destroyed.
    if (node->frameSlot_ >= 0) {
        return;
    }
    node->frameSlot_ = static_cast<std::ptrdiff_t>(frameNodes_.size());
    frameNodes_.push_back(node);
}

void Director::unregisterFrameNode(Node* node) {
    if (node->frameSlot_ < 0) {
        return;
    }
    // The entry is blanked and not erased, because update may be walking the list by index; it
    // closes the gap at its end.
    frameNodes_[static_cast<std::size_t>(node->frameSlot_)] = nullptr;
    node->frameSlot_ = -1;
}

// Steps actions on all nodes first, then update callbacks, then timers. The loops use indices and
// ask for the size each time, since a callback may register nodes and make the vector reallocate.
void Director::update(double dt) {
    insideUpdate_ = true;
    ++pass_;
    const float step = static_cast<float>(dt);
    for (std::size_t i = 0; i < frameNodes_.size(); ++i) {
        Node* node = frameNodes_[i];
        if (node != nullptr && node->running_ && !node->actions_.empty()) {
            // Holds the node through its own callback, which may remove it from the scene and
            // release the last other reference.
            RefPtr<Node> keep(node);
            node->stepActions(step, pass_);
        }
    }
    for (std::size_t i = 0; i < frameNodes_.size(); ++i) {
        Node* node = frameNodes_[i];
        // A node whose update was scheduled in the current pass waits for the next one: with
        // updateScheduledInPass_ at 7 it is skipped in pass 7 and first called in pass 8.
        if (node != nullptr && node->running_ && node->updateScheduled_ &&
            node->updateScheduledInPass_ < pass_) {
            RefPtr<Node> keep(node);
            node->update(step);
        }
    }
    for (std::size_t i = 0; i < frameNodes_.size(); ++i) {
        Node* node = frameNodes_[i];
        if (node != nullptr && node->running_ && !node->timers_.empty()) {
            RefPtr<Node> keep(node);
            node->runTimers(step, pass_);
        }
    }
    if (outgoingScene_) {
        fadeElapsed_ += dt;
        // The epsilon absorbs rounding in the summed steps, so that thirty steps of 1/60 adding up
        // to slightly under 0.5 still end a half-second fade on time.
        if (fadeElapsed_ + actionTimeEpsilon >= fadeDuration_) {
            finishTransition();
        }
    }
    insideUpdate_ = false;

    // Drop the nodes that have nothing left to do; keep the order of the others.
    std::size_t kept = 0;
    // Compacts in place: kept never runs ahead of i, so no unread entry is overwritten. From [A,
    // blank, B idle, C] the list becomes [A, C], with C's slot now 1 and B's -1.
    for (std::size_t i = 0; i < frameNodes_.size(); ++i) {
        Node* node = frameNodes_[i];
        if (node == nullptr) {
            continue;
        }
        if (!node->hasFrameWork()) {
            node->frameSlot_ = -1;
            continue;
        }
        node->frameSlot_ = static_cast<std::ptrdiff_t>(kept);
        frameNodes_[kept++] = node;
    }
    frameNodes_.resize(kept);
}

bool Director::needsFrames() const {
    if (nextScene_ || outgoingScene_ || redrawRequested_) {
        return true;
    }
    // A node that is not running does not count, even with work left, so a paused scene lets the
    // loop sleep.
    for (Node* node : frameNodes_) {
        if (node != nullptr && node->running_ && node->hasFrameWork()) {
            return true;
        }
    }
    return false;
}

void Director::drawFrame(double dt) {
    if (animationStopped_) {
        return;
    }
    // The frame's number and time hold while its actions run.
    ++frameCount_;
    totalTime_ += dt;
    if (frameStartHook_) {
        frameStartHook_();
    }
    // A picture read ahead gets its texture in a frame of its own, before the one that adds it.
    textureCache_.makeTextureAhead();
    // Scene changes come after the update, so a scene requested by an action or timer is already
    // shown by this frame's render.
    update(dt);
    switchScenes();
    // Cleared after the callbacks, whose changes this render shows, and before rendering, so that
    // a request made while drawing still leads to another frame.
    redrawRequested_ = false;
    render();
}

void Director::redraw() {
    render();
}

void Director::drawScene(Renderer& renderer, Scene* scene, float pixelScale) {
    Size design = getDesignResolutionSize();
    float scale = getContentScale();
    Size frame = getFrameSize();
    float left = (frame.width - design.width * scale) * 0.5f;
    float top = (frame.height - design.height * scale) * 0.5f;
    // Scales design points to pixels and turns the y axis over. At scale 2 with a 64 pixel top bar
    // the vertical offset is 64 + 2272 = 2336, so y = 0 maps to pixel 2336 and y = 1136 to pixel
    // 64. A pixelScale below 1 shrinks all of it for a reduced fade target.
    AffineTransform designToPixels{scale * pixelScale,
                                   0.0f,
                                   0.0f,
                                   -scale * pixelScale,
                                   left * pixelScale,
                                   (top + design.height * scale) * pixelScale};
    scene->visit(renderer, designToPixels, 255, Color3B::white(), false, false);
}

Renderer* Director::currentRenderer(RenderDevice& device) {
    RendererSlot& slot = rendererSlot();
    // The generation is compared as well as the address, since a new device may be allocated where
    // the old one was. The retained frame goes with the renderer, because its picture belongs to
    // the old device.
    if (!slot.renderer || slot.device != &device || slot.generation != Engine::renderGeneration()) {
        slot.renderer = std::make_unique<Renderer>(device);
        slot.frame = RetainedFrame();
        slot.device = &device;
        slot.generation = Engine::renderGeneration();
    }
    return slot.renderer.get();
}

void Director::render() {
    RenderDevice* device = Engine::renderDevice();
    if (device == nullptr) {
        return;
    }
    Renderer& renderer = *currentRenderer(*device);
    RendererSlot& slot = rendererSlot();
    device->setTarget(0);
    // With full bleed the bars are drawn as part of the scene.
    PixelRect viewport = getDrawnAreaInPixels();
    if (!outgoingScene_) {
        if (runningScene_) {
            drawScene(renderer, runningScene_.get());
        }
        // The last argument is true when the whole area has to be drawn, either because partial
        // redraws are off or because something such as a fade or setFullBleed asked for it.
        slot.frame.show(renderer, viewport, !redrawsOnlyChanges_ || wholeRedrawRequested_);
        wholeRedrawRequested_ = false;
        lastDrawnPixels_ = slot.frame.lastDrawnPixels();
        return;
    }
    // A cross-fade changes every pixel: it is drawn whole, and the frame after it too.
    wholeRedrawRequested_ = true;
    // Widened before multiplying, so the product is computed in long long.
    lastDrawnPixels_ = static_cast<long long>(viewport.width) * viewport.height;
    // The clip is lifted so that the clear also blackens the bars, then set to the drawn area for
    // the scene.
    device->setClip(nullptr);
    device->clear(Color4B(0, 0, 0, 255));
    device->setClip(&viewport);
    drawScene(renderer, outgoingScene_.get());
    // What is queued for the window must be drawn now, because drawIntoFadeTarget switches the
    // device to another target.
    renderer.flush();
    if (drawIntoFadeTarget(renderer, runningScene_.get())) {
        // drawIntoFadeTarget leaves its own clip set, which may be scaled for a smaller target.
        device->setClip(&viewport);
        // The share of the fade that has passed becomes the incoming picture's opacity: 0.25 of
        // 0.5 seconds is 0.5, and 127.5 rounds to 128. A zero duration counts as finished and
        // avoids a division by zero.
        double progress =
            fadeDuration_ > 0.0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0) : 1.0;
        auto alpha = static_cast<std::uint8_t>(std::lround(progress * 255.0));
        renderer.addQuad(fadeTarget_, BlendMode::normal, AffineTransform::identity(),
                         Rect(0.0f, 0.0f, static_cast<float>(device->outputWidth()),
                              static_cast<float>(device->outputHeight())),
                         0.0f, 1.0f, 1.0f, 0.0f, Color4B(255, 255, 255, alpha));
        renderer.flush();
    } else if (runningScene_) {
        // No off-screen target on this device: show the incoming scene at once.
        device->setClip(&viewport);
        drawScene(renderer, runningScene_.get());
        renderer.flush();
    }
    device->setClip(nullptr);
    device->present();
}

bool Director::drawIntoFadeTarget(Renderer& renderer, Scene* scene) {
    RenderDevice* device = Engine::renderDevice();
    const int width = device->outputWidth();
    const int height = device->outputHeight();
    // A frame larger than the device's largest texture is drawn off-screen at the largest
    // size it takes, and stretched back.
    float pixelScale = 1.0f;
    // A limit of 0 is taken as no limit. One factor serves both sides to keep the shape: with a
    // limit of 2048, a 2560 x 4096 frame gives min(0.8, 0.5) = 0.5 and a 1280 x 2048 target.
    if (const int limit = device->maxTextureSide();
        limit > 0 && (width > limit || height > limit)) {
        pixelScale = std::min(static_cast<float>(limit) / static_cast<float>(width),
                              static_cast<float>(limit) / static_cast<float>(height));
    }
    const int targetWidth =
        std::max(1, static_cast<int>(std::floor(static_cast<float>(width) * pixelScale)));
    const int targetHeight =
        std::max(1, static_cast<int>(std::floor(static_cast<float>(height) * pixelScale)));
    // The target is kept from frame to frame during a fade and made anew only when the size or the
    // device changes. The old one is released first, so that two screen-sized textures need not
    // exist together.
    if (fadeTarget_ == 0 || fadeTargetWidth_ != targetWidth || fadeTargetHeight_ != targetHeight ||
        fadeTargetGeneration_ != Engine::renderGeneration()) {
        releaseFadeTarget();
        fadeTarget_ = device->createTargetTexture(targetWidth, targetHeight);
        fadeTargetWidth_ = targetWidth;
        fadeTargetHeight_ = targetHeight;
        fadeTargetGeneration_ = Engine::renderGeneration();
    }
    if (fadeTarget_ == 0 || !device->setTarget(fadeTarget_)) {
        return false;
    }
    // Opaque, as the screen is: where the incoming scene draws nothing it fades to the black
    // it will show, instead of keeping the outgoing scene to the end.
    device->setClip(nullptr);
    device->clear(Color4B(0, 0, 0, 255));
    PixelRect targetViewport = getDrawnAreaInPixels();
    if (pixelScale != 1.0f) {
        auto shrink = [pixelScale](int value) {
            return static_cast<int>(std::lround(static_cast<float>(value) * pixelScale));
        };
        targetViewport = {shrink(targetViewport.x), shrink(targetViewport.y),
                          shrink(targetViewport.width), shrink(targetViewport.height)};
    }
    device->setClip(&targetViewport);
    if (scene != nullptr) {
        drawScene(renderer, scene, pixelScale);
        renderer.flush();
    }
    // Drawing goes back to the window, but the clip is still the target's; each caller sets its
    // own afterwards.
    device->setTarget(0);
    return true;
}

// Draws the scene off-screen before its fade starts, so that the target already exists, and what
// drawing the scene loads is loaded, by the first frame of the fade. That frame still draws the
// scene afresh.
void Director::prepareCrossFade(Scene* scene) {
    RenderDevice* device = Engine::renderDevice();
    if (device == nullptr || scene == nullptr) {
        return;
    }
    Renderer* renderer = currentRenderer(*device);
    drawIntoFadeTarget(*renderer, scene);
    device->setClip(nullptr);
}

void Director::drawLoopFrame(double secondsSinceLastFrame, bool afterRest) {
    double dt = secondsSinceLastFrame;
    if (afterRest || dt <= 0.0) {
        // After a rest the clock picks up with one frame, not with the time spent resting.
        dt = getAnimationInterval();
    }
    // Caps the step so that after a stall animations continue from where they were and do not leap
    // ahead by the whole delay.
    dt = std::min(dt, longestLoopStep);
    if (isAnimationStopped()) {
        redraw();
    } else {
        drawFrame(dt);
    }
}

void Director::releaseFadeTarget() {
    if (fadeTarget_ != 0 && fadeTargetGeneration_ == Engine::renderGeneration()) {
        if (RenderDevice* device = Engine::renderDevice()) {
            device->destroyTexture(fadeTarget_);
        }
    }
    // Forgotten even when it is not destroyed: a handle from an earlier generation has no device
    // left to give it back to.
    fadeTarget_ = 0;
}

// --- Touches --------------------------------------------------------------------------------

Touch* Director::touchFor(int id) {
    auto it = touches_.find(id);
    return it != touches_.end() ? it->second.get() : nullptr;
}

void Director::handleTouchDown(int id, Vec2 pixel) {
    if (touchFor(id) != nullptr) {
        // A down without the up of the previous touch of this id: end that one first.
        handleTouchCancel(id);
    }
    Vec2 point = convertPixelToDesign(pixel);
    // A touch on the bars around the picture is no touch of the scene's, even where a node
    // lies beyond the design area; its later events find no touch and go nowhere either.
    const Size design = getDesignResolutionSize();
    // The edges count as inside. With a 640 x 1136 design in a 1280 x 2400 frame, pixel (640, 30)
    // becomes y = 1136 - (30 - 64) / 2 = 1153 and is dropped. Only the start is tested, so a drag
    // may leave the area and still be followed.
    if (!(point.x >= 0.0f && point.x <= design.width && point.y >= 0.0f &&
          point.y <= design.height)) {
        return;
    }
    RefPtr<Touch> touch = makeRef<Touch>(id, point, getWinSize().height);
    // Stored before the dispatch, so that a listener which cancels all touches also reaches this
    // one.
    touches_[id] = touch;
    redrawRequested_ = true;
    eventDispatcher_.dispatchTouchBegan(touch.get(), runningScene_.get());
}

void Director::handleTouchMove(int id, Vec2 pixel) {
    // An own reference, because a listener may cancel the touch and so erase it from the map
    // during the dispatch.
    RefPtr<Touch> touch(touchFor(id));
    if (!touch) {
        return;
    }
    touch->moveTo(convertPixelToDesign(pixel), getWinSize().height);
    redrawRequested_ = true;
    eventDispatcher_.dispatchTouchMoved(touch.get(), runningScene_.get());
}

void Director::handleTouchUp(int id, Vec2 pixel) {
    RefPtr<Touch> touch(touchFor(id));
    if (!touch) {
        return;
    }
    touch->moveTo(convertPixelToDesign(pixel), getWinSize().height);
    // Removed before listeners run, so that cancelAllTouches called from one of them does not also
    // cancel a touch that has just ended. The local reference keeps the object alive.
    touches_.erase(id);
    redrawRequested_ = true;
    eventDispatcher_.dispatchTouchEnded(touch.get(), runningScene_.get());
}

void Director::handleTouchCancel(int id) {
    RefPtr<Touch> touch(touchFor(id));
    if (!touch) {
        return;
    }
    touches_.erase(id);
    redrawRequested_ = true;
    eventDispatcher_.dispatchTouchCancelled(touch.get(), runningScene_.get());
}

void Director::cancelAllTouches() {
    // The ids are copied first because handleTouchCancel erases from touches_, which would
    // invalidate the iterator of a loop over the map.
    std::vector<int> ids;
    for (const auto& [id, touch] : touches_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        handleTouchCancel(id);
    }
}

void Director::handleKeyPressed(const std::string& keyName) {
    redrawRequested_ = true;
    eventDispatcher_.dispatchKeyPressed(keyName);
}

void Director::handleTextInput(const std::string& utf8) {
    redrawRequested_ = true;
    eventDispatcher_.dispatchTextInput(utf8);
}

// Returns the director to its starting state so that another run can begin. Touches are dropped
// without a cancel event, and scenes exit while the dispatcher and texture cache are still filled.
void Director::reset() {
    touches_.clear();
    nextScene_ = nullptr;
    if (outgoingScene_) {
        RefPtr<Scene> old = std::move(outgoingScene_);
        outgoingScene_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    if (runningScene_) {
        RefPtr<Scene> old = std::move(runningScene_);
        runningScene_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    eventDispatcher_.removeAllEventListeners();
    // A fade cut short above did not go through finishTransition, so the dispatcher may still be
    // disabled.
    eventDispatcher_.setEnabled(true);
    textureCache_.removeAllTextures();
    releaseFadeTarget();
    // The retained picture is given back only to the device that made it; if that device has been
    // replaced, the frame is simply discarded below.
    if (rendererSlot().device != nullptr && rendererSlot().device == Engine::renderDevice() &&
        rendererSlot().generation == Engine::renderGeneration()) {
        rendererSlot().frame.release(*rendererSlot().device);
    }
    rendererSlot().frame = RetainedFrame();
    rendererSlot().renderer.reset();
    rendererSlot().device = nullptr;
    designSet_ = false;
    designSize_ = {};
    PictureSets::reset();
    animationInterval_ = 1.0 / 60.0;
    animationStopped_ = false;
    ending_ = false;
    frameStartHook_ = nullptr;
    redrawRequested_ = false;
    wholeRedrawRequested_ = true;
    redrawsOnlyChanges_ = true;
    frameCount_ = 0;
    totalTime_ = 0.0;
}

}  // namespace engine
