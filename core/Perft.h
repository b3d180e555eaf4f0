#pragma once

#include <cstdint>
#include <vector>

#include "core/Board.h"

namespace reversi {

// Counts of the game tree, the usual check of a move generator: a ply is a move on a distinct
// cell (the duplicates of variantArr count once) or, when only the other side can move, a
// pass; a position where neither side can move is a leaf at whatever depth it occurs.
class Perft {
  public:
    // The leaves of the tree from the position, cut at the depth.
    static std::uint64_t count(const Board& board, int depth);

    // count(board, d) for d = 1 .. maxDepth.
    static std::vector<std::uint64_t> countsUpTo(const Board& board, int maxDepth);
};

}  // namespace reversi
