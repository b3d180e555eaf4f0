#include "core/RecordCheck.h"

#include "core/Board.h"
#include "core/MoveByte.h"
#include "core/MoveRecord.h"

namespace reversi {

namespace {

bool sideHasMove(Board& board) {
    board.fillVariantArr();
    return !board.variantArr().empty();
}

// On a copy: the board's own list must stay the side to move's, since the next byte is
// checked against it.
bool otherSideHasMove(Board board) {
    board.toggleBlackToMove();
    return sideHasMove(board);
}

std::string byteText(unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 0x0F];
}

}  // namespace

std::optional<RecordFault> findRecordFault(std::string_view record) {
    Board board;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto byte = static_cast<unsigned char>(record[i]);
        const auto fault = [i](std::string reason) { return RecordFault{i, std::move(reason)}; };
        if (i == 0 && byte == static_cast<unsigned char>(passByte)) {
            continue;  // the opponent opens; black still moves first
        }
        const bool moverCanMove = sideHasMove(board);
        if (board.isGameOver() || (!moverCanMove && !otherSideHasMove(board))) {
            return fault(byteText(byte) + " after the end of the game");
        }
        if (byte == static_cast<unsigned char>(passByte)) {
            if (moverCanMove) {
                return fault("a pass while the side to move had a legal move");
            }
            board.toggleBlackToMove();
            continue;
        }
        const MoveByteMeaning meaning = decodeMoveByte(byte, false);
        // 0x00 is never written (0x08 stands for cell 0): it would end the record early
        // wherever the record is read as a C string.
        if (meaning.kind != MoveByteMeaning::Kind::move || byte == 0) {
            return fault(byteText(byte) + " names no cell of the board");
        }
        if (board.isOccupied(meaning.cell)) {
            return fault("cell " + std::to_string(meaning.cell) + " is already taken");
        }
        if (!board.hasVariant(meaning.cell)) {
            return fault("cell " + std::to_string(meaning.cell) + " is no legal move");
        }
        board.placeDisc(meaning.cell, DiscPlacement::still);
    }
    return std::nullopt;
}

bool isRecordFinished(std::string_view record) {
    Board board;
    replayRecord(board, record);
    if (board.isGameOver() || sideHasMove(board)) {
        return board.isGameOver();
    }
    return !otherSideHasMove(board);
}

}  // namespace reversi
