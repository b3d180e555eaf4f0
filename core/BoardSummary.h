#pragma once

#include <vector>

#include "core/ReversiChecker.h"

namespace reversi {

// A record decoded without a scene: the counts, the side to move and every disc, black discs
// first in the order of the black list, then white discs in the order of the white list.
struct BoardSummary {
    int blackCount = 0;
    int whiteCount = 0;
    bool blackToMove = true;
    std::vector<ReversiChecker> checkers;
};

}  // namespace reversi
