#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Backend.h"
#include "engine/runtime/ScriptSession.h"
#include "engine/resources/Image.h"
#include "engine/base/Vec2.h"

namespace engine {

// The headless loop: no window and no sound device; an off-screen frame of a fixed size,
// drawn by the software renderer, and a fixed frame step (the director's frame interval,
// 1/60 s by default), so every run is exactly repeatable. Tests and the script runner drive
// it frame by frame (Options::inWindow draws the same frames into a real window, for
// measuring). One session at a time; it installs itself on construction and removes
// everything it made on destruction.
class HeadlessSession final : public ScriptSession {
  public:
    struct Options {
        int frameWidth = 640;
        int frameHeight = 1136;
        // Draws every frame into a real window of the frame's size, with real sound, instead
        // of the off-screen picture: a scripted run that costs what a player's run costs (for
        // measuring). The frame clock stays fixed.
        bool inWindow = false;
        // Makes the device the off-screen frames are drawn with instead of the software
        // renderer (the GLES2 device on an EGL pbuffer, say); null from it means the session
        // does not start. Pictures, type and sound stay the software backend's.
        std::function<std::unique_ptr<RenderDevice>(int width, int height)> makeRenderDevice = {};
    };

    // The software renderer's off-screen frame (or a window): these two are SDL's and come
    // with reversi_engine_sdl (engine/backend/sdl/SdlHeadlessSession.cpp).
    HeadlessSession();
    explicit HeadlessSession(Options options);
    // Any backend a host brings (null when it could not be made: nothing works then).
    explicit HeadlessSession(std::unique_ptr<Backend> backend);
    ~HeadlessSession() override;
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // False when the backend could not start (logged); nothing works then.
    bool isReady() const { return static_cast<bool>(backend_); }

    // Advances and draws one frame.
    void stepFrame() override;

    // The current frame, drawn again from the current state (nothing advances).
    Image captureFrame();
    bool saveScreenshot(const std::string& path, std::string& error) override;

  private:
    std::unique_ptr<Backend> backend_;
};

}  // namespace engine
