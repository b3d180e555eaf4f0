#pragma once

#include <functional>

namespace engine {

// Shows a window's frames on an even beat, the way a display locked to its refresh does: a
// frame starts its work a budget ahead of its present time and its picture is held back until
// that time, so the gap between two pictures on screen no longer follows how much work each of
// the two frames did. A frame that wakes the loop from rest is shown as soon as it is drawn,
// and the beat goes on from then. The clock (steady seconds) and the sleep are handed in.
//
// A loop asks secondsUntilWork() until it is due, brackets the frame with beginFrame() and
// endFrame(), and its render device calls holdPresent() before each picture.
class FramePacer {
  public:
    using Clock = std::function<double()>;
    using Sleep = std::function<void(double seconds)>;

    // How far ahead of its present time, as a share of the animation interval, a frame starts
    // its work, unless told otherwise: the whole interval, that is as soon as the picture
    // before it went out. The loop then wakes once a frame, not twice (on a virtual machine a
    // wake costs more than drawing the markers' pulse), and a frame has the whole beat for its
    // work, bar the window's time to show a picture: the heaviest frames of the launch (the
    // atlas handed to its texture, the menu built) take 10-14 ms. A touch read at the start of
    // a frame shows with it, one beat on, as on a display locked to its refresh.
    static constexpr double defaultWorkShare = 1.0;

    // What a frame that begins is told.
    struct FrameStep {
        // The time its animations move by: from the last picture shown to this one's.
        double seconds;
        // It follows a rest: shown as soon as drawn, and its step is one interval.
        bool afterRest;
    };

    FramePacer(Clock clock, Sleep sleep, double workShare = defaultWorkShare);

    // The loop rested until something happened: its next frame is shown as soon as drawn.
    void rest();
    // Seconds the loop may still wait for other things before the next frame's work is due
    // (0: due now), for frames `interval` seconds apart.
    double secondsUntilWork(double interval) const;
    // A frame of `interval` starts its work now.
    FrameStep beginFrame(double interval);
    // Before a picture of the frame goes to the window: waits until its present time. Nothing
    // outside a frame, or once the time has come.
    void holdPresent();
    // The frame's work is done: the next present time is set.
    void endFrame();

  private:
    Clock clock_;
    Sleep sleep_;
    double workShare_;
    bool resting_ = true;
    bool inFrame_ = false;
    // The frame's: it is shown as soon as drawn; its interval; when it is (or was) due.
    bool showsAtOnce_ = true;
    double interval_ = 0.0;
    double presentTime_ = 0.0;
    // When the frame's last picture was sent to the window, once one was.
    bool shown_ = false;
    double shownTime_ = 0.0;
    // When the last frame was shown (or was due, when it showed nothing new).
    double lastShown_ = 0.0;
    double nextPresent_ = 0.0;
};

}  // namespace engine
