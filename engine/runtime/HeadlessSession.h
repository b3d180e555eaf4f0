#pragma once

#include <memory>
#include <string>

#include "engine/runtime/Backend.h"
#include "engine/resources/Image.h"
#include "engine/base/Vec2.h"

namespace engine {

// The headless loop: no window and no sound device; an off-screen frame of a fixed size,
// drawn by the software renderer, and a fixed frame step (the director's frame interval,
// 1/60 s by default), so every run is exactly repeatable. Tests and the script runner drive
// it frame by frame (Options::inWindow draws the same frames into a real window, for
// measuring). One session at a time; it installs itself on construction and removes
// everything it made on destruction.
class HeadlessSession {
  public:
    struct Options {
        int frameWidth = 640;
        int frameHeight = 1136;
        // Draws every frame into a real window of the frame's size, with real sound, instead
        // of the off-screen picture: a scripted run that costs what a player's run costs (for
        // measuring). The frame clock stays fixed.
        bool inWindow = false;
    };

    // The software renderer's off-screen frame (or a window): these two are SDL's and come
    // with reversi_engine_sdl (engine/backend/sdl/SdlHeadlessSession.cpp).
    HeadlessSession();
    explicit HeadlessSession(Options options);
    // Any backend a host brings (null when it could not be made: nothing works then).
    explicit HeadlessSession(std::unique_ptr<Backend> backend);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // False when the backend could not start (logged); nothing works then.
    bool isReady() const { return static_cast<bool>(backend_); }

    double frameStep() const;
    // Advances and draws one frame (or n).
    void stepFrame();
    void stepFrames(int count);
    // Advances by whole frames until at least `seconds` have passed (rounded to the nearest
    // frame): wait 0.5 is 30 frames at 60 per second. More than a day is refused (logged).
    void advance(double seconds);
    static constexpr double longestAdvanceSeconds = 86400.0;
    static int framesFor(double seconds, double frameStep);

    // A touch at a point in design points, delivered before the next frame (id 0 unless given).
    void touchDown(Vec2 designPoint, int id = 0);
    void touchMove(Vec2 designPoint, int id = 0);
    void touchUp(Vec2 designPoint, int id = 0);
    void touchCancel(int id = 0);

    // The current frame, drawn again from the current state (nothing advances).
    Image captureFrame();
    bool saveScreenshot(const std::string& path, std::string& error);

  private:
    std::unique_ptr<Backend> backend_;
};

}  // namespace engine
