/*
 * Turns surface, touch, keyboard and activity calls into calls on the engine's director and the
 * application. The state moves one way, from waiting for a size, to launched, to ended, and ended_
 * is never cleared. Once ended, the public calls do nothing but answer so; otherwise they finish
 * in frames(), which picks the schedule and may itself shut the loop down. The render device comes
 * and goes inside the one backend object, so a new context needs no second launch.
 */
#include "hosts/android/AndroidSurfaceLoop.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"

namespace {

// The director's one touch: a phone has one finger that plays.
constexpr int kTouchId = 0;

}  // namespace

AndroidSurfaceLoop::AndroidSurfaceLoop(engine::Application& application,
                                       std::unique_ptr<engine::Backend> backend,
                                       SurfaceDevice device)
    : application_(application), backend_(std::move(backend)), device_(std::move(device)) {
    // A null backend becomes an empty one, so later uses of backend_->render need no null check.
    if (!backend_) {
        backend_ = std::make_unique<engine::Backend>();
    }
}

// Runs before the members are destroyed, so the engine's plain pointer to backend_ is withdrawn
// while the object still exists.
AndroidSurfaceLoop::~AndroidSurfaceLoop() {
    shutDown();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::surfaceCreated() {
    if (ended_) {
        return Frames::ended;
    }
    if (backend_->render) {
        // The context that held its textures and buffers is gone; what the device still
        // deletes names nothing in the new, empty one.
        backend_->render.reset();
        engine::log("Android: the GL context was made again; every picture is loaded again");
    }
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::surfaceChanged(int width, int height) {
    if (ended_) {
        return Frames::ended;
    }
    // A refused size, such as 0 x 600, neither launches the game nor touches an existing device,
    // which keeps its previous size.
    if (width <= 0 || height <= 0) {
        engine::log("Android: a surface of %d x %d pixels cannot be drawn on", width, height);
        return frames();
    }
    if (backend_->render) {
        device_.resize(*backend_->render, width, height);
    } else {
        std::unique_ptr<engine::RenderDevice> made =
            device_.create ? device_.create(width, height) : nullptr;
        if (!made) {
            engine::log("Android: no drawing device for this surface; nothing is drawn");
            return frames();
        }
        backend_->render = std::move(made);
        // On the first launch the device is in place before the engine sees the backend, so only a
        // later replacement has to be announced.
        if (launched_) {
            engine::Engine::renderDeviceReplaced();
        }
    }
    if (!launched_) {
        launch();
    }
    if (launched_) {
        // The surface's picture is new, or of another size; the view draws a frame after every
        // size it reports.
        engine::Director::getInstance()->requestWholeRedraw();
    }
    return frames();
}

// After a rest the time difference covers the whole pause: with frames at 10.0 and 25.0 it is
// 15.0, and the resting flag tells the director so. The flag starts out true because the first
// difference is measured from zero.
AndroidSurfaceLoop::Frames AndroidSurfaceLoop::drawFrame(double seconds) {
    if (ended_) {
        return Frames::ended;
    }
    if (!launched_ || !backend_->render) {
        return frames();
    }
    // The surface shows whatever this call leaves in its buffer, so a frame due while the
    // animation is stopped (the surface came back, say) draws the picture again.
    engine::Director::getInstance()->drawLoopFrame(seconds - lastFrameSeconds_,
                                                   restingSinceLastFrame_);
    lastFrameSeconds_ = seconds;
    // Cleared before frames(), which sets it again if this frame was the last one needed.
    restingSinceLastFrame_ = false;
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::pointer(Pointer event, int pointerId, float x,
                                                       float y) {
    if (ended_) {
        return Frames::ended;
    }
    if (!launched_) {
        return frames();
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 at{x, y};
    switch (event) {
        case Pointer::down:
            // With finger 3 down, finger 5 is ignored. Lifting 3 empties finger_, and 5 still
            // counts for nothing until it goes down again, since an empty finger_ equals no id.
            if (!finger_) {
                finger_ = pointerId;
                director->handleTouchDown(kTouchId, at);
            }
            break;
        case Pointer::move:
            if (finger_ == pointerId) {
                director->handleTouchMove(kTouchId, at);
            }
            break;
        case Pointer::up:
            if (finger_ == pointerId) {
                finger_.reset();
                director->handleTouchUp(kTouchId, at);
            }
            break;
        case Pointer::cancel:
            // A cancel ends the held touch whatever pointer id it carries.
            if (finger_) {
                finger_.reset();
                director->handleTouchCancel(kTouchId);
            }
            break;
    }
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::typed(const std::string& utf8) {
    if (ended_) {
        return Frames::ended;
    }
    if (launched_ && !utf8.empty()) {
        engine::Director::getInstance()->handleTextInput(utf8);
    }
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::editKey(EditKey key) {
    if (ended_) {
        return Frames::ended;
    }
    if (launched_) {
        engine::Director::getInstance()->handleKeyPressed(key == EditKey::enter ? "Return"
                                                                                : "Backspace");
    }
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::pause() {
    if (ended_) {
        return Frames::ended;
    }
    // A repeated pause is not passed on. Before launch only background_ is recorded, and launch()
    // delivers it; a resume that comes first clears it, so the application hears of neither.
    if (launched_ && !background_) {
        if (finger_) {
            finger_.reset();
            engine::Director::getInstance()->cancelAllTouches();
        }
        application_.applicationDidEnterBackground();
    }
    background_ = true;
    return frames();
}

AndroidSurfaceLoop::Frames AndroidSurfaceLoop::resume() {
    if (ended_) {
        return Frames::ended;
    }
    const bool wasInBackground = background_;
    background_ = false;
    if (launched_ && wasInBackground) {
        application_.applicationWillEnterForeground();
        engine::Director::getInstance()->requestWholeRedraw();
    }
    return frames();
}

// More than a query: it shuts the loop down when the director is ending, and records a rest when
// no frames are needed. A touch that starts an animation leaves that record standing, so the next
// frame still counts as the first after a rest.
AndroidSurfaceLoop::Frames AndroidSurfaceLoop::frames() {
    if (ended_) {
        return Frames::ended;
    }
    if (!launched_) {
        return Frames::whenAsked;
    }
    engine::Director* director = engine::Director::getInstance();
    if (director->isEnding()) {
        shutDown();
        return Frames::ended;
    }
    if (!director->isAnimationStopped() && director->needsFrames()) {
        return Frames::continuous;
    }
    restingSinceLastFrame_ = true;
    return Frames::whenAsked;
}

void AndroidSurfaceLoop::launch() {
    // Only one backend can be installed at a time. launched_ stays false here, so shutDown() will
    // not remove the other loop's backend.
    if (engine::Engine::backend() != nullptr) {
        engine::log("Android: another loop is running; the game does not start");
        ended_ = true;
        return;
    }
    engine::Engine::installBackend(backend_.get());
    // Set before the application runs, so that a failed launch makes shutDown() uninstall the
    // backend again.
    launched_ = true;
    if (!application_.applicationDidFinishLaunching()) {
        engine::log("Android: the application did not finish launching");
        shutDown();
        return;
    }
    // Paused before the surface had a size: the game starts in the background.
    if (background_) {
        application_.applicationDidEnterBackground();
    }
}

// May run more than once, for instance at the director's end and again in the destructor; the
// backend is uninstalled only the first time.
void AndroidSurfaceLoop::shutDown() {
    if (launched_) {
        finger_.reset();
        engine::Engine::installBackend(nullptr);
        launched_ = false;
    }
    ended_ = true;
}
