#pragma once

#include "core/RandomBitSource.h"

namespace reversi {

// The platform's cryptographic generator (glibc's arc4random), never seeded by the program.
class Arc4RandomBitSource final : public RandomBitSource {
  public:
    std::uint32_t nextWord() override;
};

}  // namespace reversi
