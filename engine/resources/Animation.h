#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

// A frame sequence for Animate: frames shown one after the other, `delayPerUnit` seconds
// each, `loops` times. Keep one and run Animate::create(animation) as often as needed.
class Animation : public Ref {
  public:
    // Null (logged) when a frame is missing or the delay is not above 0.
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                    unsigned loops = 1);
    // Frames looked up in the sprite-frame cache by a printf pattern with one integer, e.g.
    // "b2w_%03d.png" for first..last. Null (logged) when one is missing.
    static RefPtr<Animation> createWithFrameNamePattern(const std::string& pattern, int first,
                                                        int last, float delayPerUnit,
                                                        unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    float getDuration() const {
        return delayPerUnit_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }
    // When true, the sprite shows its picture from before the animation once it ends or is
    // stopped; when false (the default) it keeps the last frame shown.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation() = default;

  private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
