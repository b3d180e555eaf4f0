#pragma once

#include "core/BoardGeometry.h"

namespace reversi {

// One byte per move in a saved game: x in the high nibble, y in the low nibble.
inline constexpr char cornerByte = 0x08;  // cell 0, whose natural byte 0x00 ends a C string
inline constexpr char passByte = 0x09;    // a pass; as the first byte: the opponent opens

inline constexpr char encodeMoveByte(int cell) {
    const int value = cellX(cell) * 16 + cellY(cell);
    return value == 0 ? cornerByte : static_cast<char>(value);
}

// What one byte of a record means at its position.
struct MoveByteMeaning {
    enum class Kind { move, pass, opponentOpens, undefined };
    Kind kind = Kind::undefined;
    int cell = -1;  // for a move only
};

inline constexpr MoveByteMeaning decodeMoveByte(unsigned char byte, bool firstByte) {
    const int hi = byte >> 4;
    const int lo = byte & 0x0F;
    using Kind = MoveByteMeaning::Kind;
    if (hi == 0) {
        if (lo <= 7) {
            return {Kind::move, lo};
        }
        if (lo == 8) {
            return {Kind::move, 0};
        }
        if (lo == 9) {
            return {firstByte ? Kind::opponentOpens : Kind::pass, -1};
        }
        return {};
    }
    if (hi <= 7 && lo <= 7) {
        return {Kind::move, cellIndex(hi, lo)};
    }
    return {};
}

}  // namespace reversi
