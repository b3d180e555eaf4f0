#pragma once

#include <optional>
#include <string_view>

#include "core/Board.h"
#include "core/BoardPresenter.h"
#include "core/BoardSummary.h"

namespace reversi {

// What a full replay of a record leaves besides the board.
struct ReplayResult {
    // The side to move is the local player: true exactly when the record has an even length
    // (a first byte 0x09 means the opponent opened, so it counts as the opponent's turn).
    bool yourTurn = true;
    // Bytes that changed nothing: undefined values, or moves onto a cell already taken (only a
    // damaged record holds either).
    int ignoredBytes = 0;
};

// Rebuilds the board from the starting position by applying every byte of the record in order,
// without animation. Every byte hands the turn over, including the ones that change nothing.
ReplayResult replayRecord(Board& board, std::string_view record,
                          BoardPresenter& presenter = BoardPresenter::none());

// The counts, side to move and discs of a board, in the order of its colour lists.
BoardSummary summarizeBoard(const Board& board);

// Decodes a record for a preview; bytes without a meaning are skipped. Nothing for a null record.
std::optional<BoardSummary> getArrByData(const char* record);

}  // namespace reversi
