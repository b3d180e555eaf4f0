#pragma once

#include <optional>
#include <vector>

#include "core/Board.h"
#include "core/CpuChoice.h"
#include "core/CpuEvaluation.h"
#include "core/RandomBitSource.h"

namespace reversi {

// The one-ply computer player: every legal move is tried on a copy of the position and scored
// by the level's square weights, adjusted by the corner, edge and frontier rules; the best
// score wins and equal scores are settled by coin flips. Levels outside 0..4 are clamped.
class CpuOpponent {
  public:
    // The score of the side to move playing the cell (an empty cell of its variantArr).
    static int evaluate(const Board& board, int cell, int level);

    // The same evaluation with its working data: the final square weights and frontier counts.
    static CpuEvaluation explain(const Board& board, int cell, int level);

    // The score of every entry of the board's variantArr, in order, duplicates included.
    static std::vector<int> scoreVariantArr(const Board& board, int level);

    // Chooses among the entries of the board's variantArr (filled for the side to move).
    // Nothing when the list is empty.
    static std::optional<CpuChoice> chooseMove(const Board& board, int level,
                                               RandomBitSource& random);
};

}  // namespace reversi
