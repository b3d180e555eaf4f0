#pragma once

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
    };

    HeadlessSession();
    explicit HeadlessSession(Options options);
    ~HeadlessSession() override;
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // False when SDL could not start (logged); nothing works then.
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
