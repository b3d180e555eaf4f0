#pragma once

namespace reversi {

// A cell index is x * 8 + y: x (the row, growing to the right on screen) is index / 8 and y
// (the column, growing downwards) is index % 8.
inline constexpr int boardSize = 8;
inline constexpr int cellCount = 64;

// The eight direction steps (dx, dy), in the order every walk of the rules uses: the order of
// the legal-move list and of the flipped discs depends on it.
inline constexpr int stepArr[16] = {0, 1, 1, 1, 1, 0, 1, -1, 0, -1, -1, -1, -1, 0, -1, 1};

inline constexpr int cellIndex(int x, int y) {
    return x * boardSize + y;
}
inline constexpr int cellX(int cell) {
    return cell / boardSize;
}
inline constexpr int cellY(int cell) {
    return cell % boardSize;
}
inline constexpr bool isOnBoard(int x, int y) {
    return x >= 0 && x < boardSize && y >= 0 && y < boardSize;
}
inline constexpr bool isCell(int cell) {
    return cell >= 0 && cell < cellCount;
}

inline constexpr int corners[4] = {0, 7, 56, 63};

}  // namespace reversi
