#pragma once

#include <cstdint>

namespace reversi::sound {

// White noise from a fixed seed, so that every build writes the very same sounds.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint64_t seed);

    // Uniform in [-1, 1).
    double next();

  private:
    std::uint64_t state_;
};

}  // namespace reversi::sound
