#pragma once

#include <optional>
#include <string_view>

#include "hosts/server/MatchRules.h"

// The first byte the rules allow after the record (cells in index order, then a pass), or
// nothing when the game is over: enough to play a whole match through a server.
inline std::optional<unsigned char> nextLegalByte(std::string_view record) {
    for (int cell = 0; cell < 64; ++cell) {
        const auto byte = static_cast<unsigned char>(cell == 0 ? 0x08 : (cell / 8) * 16 + cell % 8);
        if (reversi::server::checkNextByte(record, byte) == reversi::server::MoveCheck::legal) {
            return byte;
        }
    }
    if (!record.empty() &&
        reversi::server::checkNextByte(record, 0x09) == reversi::server::MoveCheck::legal) {
        return 0x09;
    }
    return std::nullopt;
}
