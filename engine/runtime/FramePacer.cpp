#include "engine/runtime/FramePacer.h"

#include <algorithm>
#include <utility>

namespace engine {

FramePacer::FramePacer(Clock clock, Sleep sleep, double workShare)
    : clock_(std::move(clock)),
      sleep_(std::move(sleep)),
      workShare_(std::clamp(workShare, 0.0, 1.0)) {}

void FramePacer::rest() {
    resting_ = true;
}

double FramePacer::secondsUntilWork(double interval) const {
    if (resting_) {
        return 0.0;
    }
    return std::max(0.0, nextPresent_ - interval * workShare_ - clock_());
}

FramePacer::FrameStep FramePacer::beginFrame(double interval) {
    const double now = clock_();
    showsAtOnce_ = resting_;
    resting_ = false;
    inFrame_ = true;
    shown_ = false;
    interval_ = interval;
    if (showsAtOnce_) {
        presentTime_ = now;
        return {interval, true};
    }
    presentTime_ = nextPresent_;
    // A frame begun after its present time is shown no earlier than when it began.
    const double step = std::max(presentTime_, now) - lastShown_;
    return {step > 0.0 ? step : interval, false};
}

void FramePacer::holdPresent() {
    if (!inFrame_) {
        return;
    }
    const double now = clock_();
    // The picture goes out at its present time (or now, when late): the time the frame's
    // animations are measured to, whatever the window then takes to show it.
    shown_ = true;
    shownTime_ = std::max(presentTime_, now);
    if (presentTime_ > now) {
        sleep_(presentTime_ - now);
    }
}

void FramePacer::endFrame() {
    if (!inFrame_) {
        return;
    }
    inFrame_ = false;
    // A frame that showed nothing new keeps its place on the beat.
    const double shown = shown_ ? shownTime_ : std::max(presentTime_, clock_());
    const double late = shown - presentTime_;
    // The beat is kept through a frame a little late (a heavy one, a busy machine), so that
    // one late frame does not push every later one back; one far behind, or one shown at once,
    // starts it again from when it was shown.
    nextPresent_ = showsAtOnce_ || late >= interval_ ? shown + interval_ : presentTime_ + interval_;
    lastShown_ = shown;
}

}  // namespace engine
