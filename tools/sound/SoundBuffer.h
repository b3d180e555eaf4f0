#pragma once

#include <cstddef>
#include <vector>

namespace reversi::sound {

// A mono signal at a fixed sample rate, with the few operations the recipes need to put a
// sound together: mixing a part in at a time offset, fades at both ends and peak
// normalisation.
class SoundBuffer {
  public:
    static constexpr int kSampleRate = 44100;

    SoundBuffer() = default;
    explicit SoundBuffer(double seconds);

    std::size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    const std::vector<float>& samples() const { return samples_; }
    std::vector<float>& samples() { return samples_; }

    float& at(std::size_t index) { return samples_[index]; }
    float at(std::size_t index) const { return samples_[index]; }

    // Adds `part` scaled by `gain`, starting `offsetSeconds` into this buffer. The buffer grows
    // when the part runs past its end.
    void mix(const SoundBuffer& part, double offsetSeconds, float gain = 1.0f);

    // Raised-cosine ramps from and to silence, so that neither end starts or stops with a step.
    void fadeIn(double seconds);
    void fadeOut(double seconds);

    // Drops the tail after `seconds` (used after a fade to end on true silence).
    void truncate(double seconds);

    float peak() const;
    double peakDbfs() const;

    // Scales the whole sound so that its highest sample sits at `targetDbfs`. Silence stays
    // silence.
    void normalise(double targetDbfs);

    // Plays the sound `pitch` times faster (and higher), the way the game raises the disc
    // sound; used for the rising-pitch preview.
    SoundBuffer resampled(double pitch) const;

  private:
    std::vector<float> samples_;
};

}  // namespace reversi::sound
