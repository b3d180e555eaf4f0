/*
 * Counts leaves by depth-first recursion on copies of the board, so no move is ever undone and the
 * caller's board stays as it was. Each level refills the move list and folds it into a bit set of
 * distinct cells before recursing.
 */
#include "core/Perft.h"

#include <bit>

namespace reversi {

namespace {

std::uint64_t distinctMoves(const Board& board) {
    std::uint64_t cells = 0;
    for (int cell : board.variantArr()) {
        cells |= std::uint64_t{1} << cell;
    }
    return cells;
}

std::uint64_t leaves(const Board& position, int depth) {
    if (depth == 0) {
        return 1;
    }
    Board board = position;
    board.fillVariantArr();
    std::uint64_t moves = distinctMoves(board);
    if (moves == 0) {
        board.toggleBlackToMove();
        board.fillVariantArr();
        if (board.variantArr().empty()) {
            return 1;
        }
        return leaves(board, depth - 1);
    }
    if (depth == 1) {
        // Each move of the last ply is one leaf, so no child board is built.
        return static_cast<std::uint64_t>(std::popcount(moves));
    }
    std::uint64_t total = 0;
    while (moves != 0) {
        Board child = board;
        child.placeDisc(std::countr_zero(moves), DiscPlacement::still);
        total += leaves(child, depth - 1);
        moves &= moves - 1;
    }
    return total;
}

}  // namespace

std::uint64_t Perft::count(const Board& board, int depth) {
    // A negative depth would never meet the cut at zero.
    return depth < 0 ? 0 : leaves(board, depth);
}

std::vector<std::uint64_t> Perft::countsUpTo(const Board& board, int maxDepth) {
    std::vector<std::uint64_t> counts;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        counts.push_back(leaves(board, depth));
    }
    return counts;
}

}  // namespace reversi
