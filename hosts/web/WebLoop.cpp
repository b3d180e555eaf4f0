#include "hosts/web/WebLoop.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"

WebLoop::WebLoop(engine::Application& application, Resize resize, int width, int height)
    : application_(application), resize_(std::move(resize)), width_(width), height_(height) {}

bool WebLoop::animationFrame(double nowSeconds, int width, int height) {
    if (contextLost_) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    if (width > 0 && height > 0 && (width != width_ || height != height_)) {
        // The page follows the window and the device's orientation; the design area is shown
        // whole in the new size, with bars where its shape differs.
        width_ = width;
        height_ = height;
        if (resize_) {
            resize_(width, height);
        }
        director->requestWholeRedraw();
        dirty_ = true;
    }
    const bool animating = !director->isAnimationStopped() && director->needsFrames();
    if (!animating && !dirty_ && !woken_) {
        wokeFromIdle_ = true;
        return false;
    }
    woken_ = false;
    director->drawLoopFrame(nowSeconds - lastFrame_, wokeFromIdle_);
    dirty_ = false;
    wokeFromIdle_ = false;
    lastFrame_ = nowSeconds;
    ++framesDrawn_;
    if (framesDrawn_ == 1 && onFirstFrame) {
        onFirstFrame();
    }
    return true;
}

void WebLoop::pointer(Pointer kind, engine::Vec2 pixel) {
    engine::Director* director = engine::Director::getInstance();
    switch (kind) {
        case Pointer::down:
            // Each press is a touch of its own, as each finger is on the desktop.
            touchId_ = nextTouchId_++;
            director->handleTouchDown(touchId_, pixel);
            break;
        case Pointer::move:
            director->handleTouchMove(touchId_, pixel);
            break;
        case Pointer::up:
            director->handleTouchUp(touchId_, pixel);
            break;
        case Pointer::cancel:
            director->handleTouchCancel(touchId_);
            break;
    }
    dirty_ = true;
}

void WebLoop::visibility(bool visible) {
    if (!visible && !background_) {
        background_ = true;
        application_.applicationDidEnterBackground();
    } else if (visible && background_) {
        background_ = false;
        application_.applicationWillEnterForeground();
        // The browser may have dropped the canvas's picture while it was hidden.
        engine::Director::getInstance()->requestWholeRedraw();
        dirty_ = true;
    }
}

void WebLoop::wake() {
    // A redraw request made inside a frame is spent by that frame; this flag outlives it.
    woken_ = true;
}

void WebLoop::contextLost() {
    contextLost_ = true;
}

void WebLoop::contextRestored() {
    if (!contextLost_) {
        return;
    }
    contextLost_ = false;
    // The textures went with the old context.
    engine::Engine::renderDeviceReplaced();
    engine::Director::getInstance()->requestWholeRedraw();
    dirty_ = true;
    wokeFromIdle_ = true;
}
