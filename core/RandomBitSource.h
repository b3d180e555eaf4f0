#pragma once

#include <cstdint>

namespace reversi {

// Where the game's coin flips come from (the computer's tie-break, the score indicator's
// angle on equal scores). The game uses one bit of a word at a time.
class RandomBitSource {
  public:
    virtual ~RandomBitSource() = default;

    virtual std::uint32_t nextWord() = 0;

    // The lowest bit of the next word.
    bool nextBit() { return (nextWord() & 1u) != 0; }

    // The source the game uses: the platform's unseeded arc4random unless one was installed.
    static RandomBitSource& shared();

    // Installs the source shared() hands out (a seeded one for tests and replays); nullptr
    // returns to the platform's source. The caller keeps the source alive while installed.
    static void install(RandomBitSource* source);
};

}  // namespace reversi
