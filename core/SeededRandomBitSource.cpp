/*
 * Steps a 64-bit state by a fixed odd amount, mixes a copy and returns its upper 32 bits.
 */
#include "core/SeededRandomBitSource.h"

namespace reversi {

std::uint32_t SeededRandomBitSource::nextWord() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

}  // namespace reversi
