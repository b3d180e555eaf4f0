#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Backend.h"

namespace engine {
class Application;
class RenderDevice;
}  // namespace engine

// The engine's loop on an Android GL surface. The surface's renderer calls it on its GL thread,
// with the surface's GL context current: the surface was made (a new context: every texture of
// the old one is gone), it changed size, a frame is due, a finger moved, the activity paused or
// resumed. Every call answers how the surface should schedule its frames from then on: only
// when asked (nothing moves), continuously (something moves), or not at all (the engine ended
// and the host should close). The rule is the desktop loop's: frames run while the director
// needs them, and the first frame after a rest advances by one frame step, not by the time
// spent resting.
//
// The application launches on the first size the surface gets (the design resolution is fixed
// for that size; later sizes are shown in it with the show-all bars). The first pointer that
// goes down is the engine's one touch until it is lifted; other fingers are ignored.
class AndroidSurfaceLoop {
  public:
    // How the surface schedules its frames; the numbers are the Java renderer's.
    enum class Frames { whenAsked = 0, continuous = 1, ended = 2 };
    // A pointer event as the Java view reports it (surface pixels, y down).
    enum class Pointer { down = 0, move = 1, up = 2, cancel = 3 };
    // The keys of the soft keyboard that edit rather than type, as the Java view reports them.
    enum class EditKey { enter = 0, backspace = 1 };

    // The render device of the surface's GL context, made with the context current.
    struct SurfaceDevice {
        // Null (logged) when the context cannot be drawn with.
        std::function<std::unique_ptr<engine::RenderDevice>(int width, int height)> create;
        std::function<void(engine::RenderDevice& device, int width, int height)> resize;
    };

    // `backend` holds the pictures, fonts and sound; its render device comes from `device`
    // once the surface has a size. The loop installs the backend when the application launches.
    AndroidSurfaceLoop(engine::Application& application, std::unique_ptr<engine::Backend> backend,
                       SurfaceDevice device);
    // Releases the game's scenes and the backend, as the end of a desktop run does.
    ~AndroidSurfaceLoop();
    AndroidSurfaceLoop(const AndroidSurfaceLoop&) = delete;
    AndroidSurfaceLoop& operator=(const AndroidSurfaceLoop&) = delete;

    // A new GL context: the device of the old one is dropped; its replacement is made when the
    // size arrives, which always follows.
    Frames surfaceCreated();
    // The first size launches the application; the whole frame is drawn again on the next.
    Frames surfaceChanged(int width, int height);
    // One frame at `seconds` on a steady clock.
    Frames drawFrame(double seconds);
    Frames pointer(Pointer event, int pointerId, float x, float y);
    // The activity leaves the screen and comes back: the application's background and
    // foreground. A touch still held is cancelled, since its end will never arrive.
    Frames pause();
    Frames resume();
    // Text the player typed (UTF-8) and the keys that edit it, while text entry is on.
    Frames typed(const std::string& utf8);
    Frames editKey(EditKey key);

    // What the surface should do now, after a host call that may have changed it (the director
    // ended by the host is shut down here).
    Frames frames();

  private:
    void launch();
    void shutDown();

    engine::Application& application_;
    std::unique_ptr<engine::Backend> backend_;
    SurfaceDevice device_;
    bool launched_ = false;
    bool ended_ = false;
    bool background_ = false;
    bool restingSinceLastFrame_ = true;
    double lastFrameSeconds_ = 0.0;
    std::optional<int> finger_;
};
