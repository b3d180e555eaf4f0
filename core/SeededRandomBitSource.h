#pragma once

#include <cstdint>

#include "core/RandomBitSource.h"

namespace reversi {

// A deterministic source (SplitMix64): the same seed gives the same coin flips, for tests,
// self-play and replays that must be repeatable.
class SeededRandomBitSource final : public RandomBitSource {
  public:
    explicit SeededRandomBitSource(std::uint64_t seed) : state_(seed) {}

    std::uint32_t nextWord() override;

  private:
    std::uint64_t state_;
};

}  // namespace reversi
