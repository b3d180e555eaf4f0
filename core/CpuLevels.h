#pragma once

#include <algorithm>
#include <cstdint>

#include "core/BoardGeometry.h"

namespace reversi {

// The strength tables of the computer opponent, indexed by level: 0 to 3 for the one-player
// game (adapting to the player's results), 4 for Profy.
class CpuLevels {
  public:
    static constexpr int lowestLevel = 0;
    static constexpr int highestLevel = 4;
    // The one-player game never climbs past this; Profy alone plays at level 4.
    static constexpr int highestAdaptiveLevel = 3;

    // The top-left quarter of each level's square weights, row by row; the full board mirrors
    // it in both directions. Level 2's quarter is deliberately not symmetric about its
    // diagonal.
    static constexpr std::int32_t weightQuadrants[5][4][4] = {
        {{500, -150, 30, 10}, {-150, -250, 0, 0}, {30, 0, 1, 2}, {10, 0, 2, 16}},
        {{500, -86, 96, 26}, {-86, -1219, -6, 0}, {96, -6, 52, 15}, {26, 0, 15, -17}},
        {{500, 140, 169, 285}, {140, -230, 49, 23}, {169, 23, 1, 32}, {285, 49, 32, 9}},
        {{500, -240, 85, 69}, {-240, -130, 49, 23}, {85, 49, 1, 9}, {69, 23, 9, 32}},
        {{500, -240, 185, 169}, {-240, -430, 1, 9}, {185, 1, 49, 23}, {169, 9, 23, 32}},
    };
    static constexpr int frontierFactors[5] = {312, 104, 1, 8, 1};
    static constexpr int cornerRunBonus[5] = {18, 26, 50, 30, 20};

    // A level read from a damaged store must never index past the tables.
    static constexpr int clamp(int level) { return std::clamp(level, lowestLevel, highestLevel); }

    // The level's full-table weight of a cell.
    static constexpr std::int32_t weight(int level, int cell) {
        const int row = std::min(cellX(cell), 7 - cellX(cell));
        const int column = std::min(cellY(cell), 7 - cellY(cell));
        return weightQuadrants[clamp(level)][row][column];
    }

    // The level after a finished one-player game: one up (to at most 3) when the player has
    // more discs, one down (to at least 0) when the computer has more, unchanged on a tie.
    static constexpr int adapt(int level, int playerDiscs, int computerDiscs) {
        const int current = clamp(level);
        if (playerDiscs > computerDiscs) {
            return std::min(current + 1, highestAdaptiveLevel);
        }
        if (playerDiscs < computerDiscs) {
            return std::max(current - 1, lowestLevel);
        }
        return current;
    }
};

}  // namespace reversi
