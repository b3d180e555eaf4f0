/*
 * Each output frame is read from a fractional position in the input, blending the two frames
 * around it separately for each channel.
 */
#include "engine/audio/Resampler.h"

#include <cmath>

namespace engine {

std::vector<std::int16_t> resamplePitch(const std::vector<std::int16_t>& samples, int channels,
                                        double pitch) {
    // Written as a negated comparison so that NaN is caught too; pitch 1 needs no work and returns
    // a plain copy.
    if (channels <= 0 || !(pitch > 0.0) || !std::isfinite(pitch) || pitch == 1.0) {
        return samples;
    }
    const std::size_t channelCount = static_cast<std::size_t>(channels);
    const std::size_t inFrames = samples.size() / channelCount;
    if (inFrames == 0) {
        return {};
    }
    // Keeps the last position within the input: 5 frames at pitch 1.5 give floor(4 / 1.5) + 1 = 3
    // frames, read at 0, 1.5 and 3.
    const auto outFrames =
        static_cast<std::size_t>(std::floor(static_cast<double>(inFrames - 1) / pitch)) + 1;
    std::vector<std::int16_t> out(outFrames * channelCount);
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double position = static_cast<double>(frame) * pitch;
        const auto left = static_cast<std::size_t>(position);
        // The last input frame has no neighbour to its right, so it blends with itself.
        const std::size_t right = left + 1 < inFrames ? left + 1 : left;
        const double weight = position - static_cast<double>(left);
        for (std::size_t c = 0; c < channelCount; ++c) {
            const double a = samples[left * channelCount + c];
            const double b = samples[right * channelCount + c];
            out[frame * channelCount + c] =
                static_cast<std::int16_t>(std::lround(a + (b - a) * weight));
        }
    }
    return out;
}

}  // namespace engine
