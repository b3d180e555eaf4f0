#include "tools/sound/NoiseSource.h"

namespace reversi::sound {

NoiseSource::NoiseSource(std::uint64_t seed) : state_(seed != 0 ? seed : 0x9E3779B97F4A7C15ull) {}

double NoiseSource::next() {
    // xorshift64*: tiny, fast and plenty for audio noise.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t mixed = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(mixed >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

}  // namespace reversi::sound
