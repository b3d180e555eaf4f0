#include "tests/e2e/support/RecordLegality.h"

#include <cstdio>

#include "core/Board.h"
#include "core/MoveByte.h"

namespace {

bool sideToMoveCanMove(reversi::Board board) {
    board.fillVariantArr();
    return !board.variantArr().empty();
}

bool otherSideCanMove(reversi::Board board) {
    board.toggleBlackToMove();
    return sideToMoveCanMove(board);
}

std::string byteName(std::size_t index, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", byte);
    return "byte " + std::to_string(index) + " (" + hex + ")";
}

const char* side(const reversi::Board& board) {
    return board.blackToMove() ? "black" : "white";
}

}  // namespace

std::string recordIllegality(std::string_view record, bool opponentMayOpen) {
    using Kind = reversi::MoveByteMeaning::Kind;
    reversi::Board board;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto byte = static_cast<unsigned char>(record[i]);
        const std::string where = byteName(i, byte);
        if (board.isGameOver() || (!sideToMoveCanMove(board) && !otherSideCanMove(board))) {
            return where + " follows the end of the game";
        }
        const reversi::MoveByteMeaning meaning = reversi::decodeMoveByte(byte, i == 0);
        switch (meaning.kind) {
            case Kind::undefined:
                return where + " has no meaning";
            case Kind::opponentOpens:
                if (!opponentMayOpen) {
                    return where + ": the opponent opens in a mode without a colour choice";
                }
                break;
            case Kind::pass:
                if (sideToMoveCanMove(board)) {
                    return where + ": " + side(board) + " passes while having a move";
                }
                board.toggleBlackToMove();
                break;
            case Kind::move: {
                reversi::Board moves = board;
                moves.fillVariantArr();
                if (!moves.hasVariant(meaning.cell)) {
                    return where + ": cell " + std::to_string(meaning.cell) +
                           " is not a legal move of " + side(board);
                }
                board.newTurn(reversi::cellX(meaning.cell), reversi::cellY(meaning.cell), false);
                break;
            }
        }
    }
    return {};
}

std::string bytesFromHex(std::string_view hex) {
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    if (hex.size() % 2 != 0) {
        return bytes;
    }
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}
