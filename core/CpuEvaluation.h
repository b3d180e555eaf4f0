#pragma once

#include <array>
#include <cstdint>

namespace reversi {

// The working data of one candidate's evaluation, for analysis: the square weights after every
// rule and the frontier counts on the position after the move.
struct CpuEvaluation {
    std::array<std::int32_t, 64> weightBoard{};
    int ownFrontier = 0;
    int opponentFrontier = 0;
    int ownWeight = 0;       // sum of weightBoard over own discs after the move
    int opponentWeight = 0;  // the same over opponent discs
    int score = 0;
};

}  // namespace reversi
