#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Decoded sound: interleaved signed 16-bit samples.
struct PcmSound {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

}  // namespace engine
