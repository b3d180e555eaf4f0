/*
 * Both searches score the candidates in one pass and keep the lowest score, so on a tie the
 * earlier cell in the list wins.
 */
#include "scenes/game/BoardCursor.h"

#include <cstdlib>
#include <limits>

int BoardCursor::step(int from, int dx, int dy, const std::vector<int>& cells) {
    if (from < 0 || from > 63) {
        return nearest(from, cells);
    }
    const int fromX = from / 8;
    const int fromY = from % 8;
    int best = from;
    int bestScore = std::numeric_limits<int>::max();
    for (int cell : cells) {
        const int offX = cell / 8 - fromX;
        const int offY = cell % 8 - fromY;
        const int ahead = offX * dx + offY * dy;
        // Drops cells behind and those exactly level, `from` itself among them.
        if (ahead <= 0) {
            continue;
        }
        const int across = std::abs(dx != 0 ? offY : offX);
        // Going right from cell 0, cell 10 (1, 2) scores 1 + 2 * 2 = 5 and cell 32 (4, 0) scores
        // 4, so the farther cell in the same row wins.
        const int score = ahead + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = cell;
        }
    }
    return best;
}

int BoardCursor::nearest(int from, const std::vector<int>& cells) {
    // In half cells, so the board's middle (3.5, 3.5) is a whole point.
    const int fromX = from >= 0 && from <= 63 ? (from / 8) * 2 : 7;
    const int fromY = from >= 0 && from <= 63 ? (from % 8) * 2 : 7;
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int cell : cells) {
        const int offX = (cell / 8) * 2 - fromX;
        const int offY = (cell % 8) * 2 - fromY;
        const int distance = offX * offX + offY * offY;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = cell;
        }
    }
    return best;
}
