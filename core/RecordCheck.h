#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace reversi {

// Where and why a saved record is not a game the rules allow.
struct RecordFault {
    std::size_t position = 0;  // index of the first byte that cannot follow the ones before it
    std::string reason;
};

// Plays the record from the starting position by the rules, as the game writes it: an opening
// 0x09 for a game in which the opponent opens, then one byte per move of the side to move, or
// 0x09 when that side has no legal move while the other has one. Nothing for a legal record,
// a finished game included; otherwise the first byte no legal game could have written: a byte
// that names no cell, a taken cell or a cell that turns nothing, a pass while a move existed,
// or anything after the end.
std::optional<RecordFault> findRecordFault(std::string_view record);

// The game of a legal record is over: one colour holds every disc, every cell is taken, or
// neither side has a legal move.
bool isRecordFinished(std::string_view record);

}  // namespace reversi
