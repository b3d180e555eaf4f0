#pragma once

#include <vector>

// Where the keyboard's cursor goes among the cells a player may play. Cells are indices
// x * 8 + y, x growing to the right and y downwards, as on the board.
struct BoardCursor {
    // The cell that an arrow key leads to from `from`: of the cells lying that way (dx, dy are
    // -1, 0 or 1; one of them is 0), the nearest, a cell off to the side counting twice its
    // distance across, so the cursor keeps to its row or column where it can. `from` when
    // none lies that way.
    static int step(int from, int dx, int dy, const std::vector<int>& cells);
    // The cell nearest to `from` (to the board's middle when `from` is no cell); -1 when
    // there is none.
    static int nearest(int from, const std::vector<int>& cells);
};
