#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "engine/resources/Image.h"

namespace engine {

class RenderDevice;

// What a script drives: the frames of a running loop and its single finger. The touches go
// to the director in design points and frames advance by the fixed frame step, so a script
// plays the same wherever it runs (headless, or in a host's live loop).
class ScriptSession {
  public:
    virtual ~ScriptSession() = default;

    // The fixed step of one frame (the director's frame interval).
    double frameStep() const;
    // Advances and draws one frame (or n).
    virtual void stepFrame() = 0;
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
    // A key press by its name ("Right", "Return", "U"), delivered before the next frame.
    void keyPress(const std::string& keyName);
    // Text typed on the keyboard, as UTF-8, delivered before the next frame.
    void typeText(const std::string& utf8);

    // Writes the current frame, drawn again from the current state, as a PNG picture.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;

  protected:
    // The current frame drawn again from the current state (nothing advances) and read from
    // `device`, opaque as a screen shows it; empty when it cannot be read.
    static Image captureFrame(RenderDevice& device);
};

}  // namespace engine
