#pragma once

#include <string>
#include <vector>

#include "core/Board.h"

namespace reversi::test {

// A position drawn as 8 lines of 8 characters ('B' black, 'W' white, '.' empty); line x holds
// cells x*8 .. x*8+7. The colour lists name their cells in increasing order.
inline Board boardFromPicture(const std::vector<std::string>& lines, bool blackToMove) {
    std::vector<int> black;
    std::vector<int> white;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const char c = lines[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (c == 'B') {
                black.push_back(x * 8 + y);
            } else if (c == 'W') {
                white.push_back(x * 8 + y);
            }
        }
    }
    return Board::fromLists(black, white, blackToMove);
}

template <typename List>
std::vector<int> cellsOf(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

}  // namespace reversi::test
