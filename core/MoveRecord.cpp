/*
 * Turns saved move bytes back into positions in two ways. A full replay drives the caller's board
 * through newTurn with a presenter, one call per byte, while the preview places discs on a board
 * of its own and skips bytes without a meaning. Both classify bytes with decodeMoveByte, which
 * must be told which byte is the first because 0x09 means something else there.
 */
#include "core/MoveRecord.h"

#include <cstring>

#include "core/MoveByte.h"

namespace reversi {

ReplayResult replayRecord(Board& board, std::string_view record, BoardPresenter& presenter) {
    ReplayResult result;
    board.newStaticGame(presenter);
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto byte = static_cast<unsigned char>(record[i]);
        const MoveByteMeaning meaning = decodeMoveByte(byte, i == 0);
        // Tested before newTurn, since afterwards a good move's own cell would be taken too.
        if (meaning.kind == MoveByteMeaning::Kind::undefined ||
            (meaning.kind == MoveByteMeaning::Kind::move && board.isOccupied(meaning.cell))) {
            ++result.ignoredBytes;
        }
        if (i == 0 && byte == static_cast<unsigned char>(passByte)) {
            // The pass below hands the turn back, so black still moves first.
            board.toggleBlackToMove();
        }
        board.newTurn(byte >> 4, byte & 0x0F, false, presenter);
        // Flips for ignored bytes as well, so three bytes of whatever kind leave it false.
        result.yourTurn = !result.yourTurn;
    }
    return result;
}

BoardSummary summarizeBoard(const Board& board) {
    BoardSummary summary;
    summary.blackCount = board.blackCount();
    summary.whiteCount = board.whiteCount();
    summary.blackToMove = board.blackToMove();
    summary.checkers.reserve(static_cast<std::size_t>(board.discs().size()));
    auto add = [&summary](int cell, bool black) {
        // Cell 19 becomes x = 2, y = 3.
        summary.checkers.push_back(
            {static_cast<float>(cell / 8), static_cast<float>(cell % 8), black});
    };
    for (int cell : board.blackDiscs()) {
        add(cell, true);
    }
    for (int cell : board.whiteDiscs()) {
        add(cell, false);
    }
    return summary;
}

std::optional<BoardSummary> getArrByData(const char* record) {
    if (record == nullptr) {
        return std::nullopt;
    }
    Board board;
    const std::size_t length = std::strlen(record);
    for (std::size_t i = 0; i < length; ++i) {
        const MoveByteMeaning meaning =
            decodeMoveByte(static_cast<unsigned char>(record[i]), i == 0);
        switch (meaning.kind) {
            case MoveByteMeaning::Kind::move:
                board.placeDisc(meaning.cell, DiscPlacement::still);
                break;
            case MoveByteMeaning::Kind::pass:
                board.toggleBlackToMove();
                break;
            // A first 0x09 needs no toggle here, as black moves first either way.
            case MoveByteMeaning::Kind::opponentOpens:
            case MoveByteMeaning::Kind::undefined:
                break;
        }
    }
    return summarizeBoard(board);
}

}  // namespace reversi
