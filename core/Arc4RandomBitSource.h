#pragma once

#include "core/RandomBitSource.h"

namespace reversi {

// The platform's cryptographic generator, never seeded by the program: glibc's arc4random, and
// in the browser (whose C library has no arc4random) getentropy over the browser's crypto.
class Arc4RandomBitSource final : public RandomBitSource {
  public:
    std::uint32_t nextWord() override;
};

}  // namespace reversi
