#pragma once

#include <string>

#include "core/Board.h"
#include "core/MoveByte.h"

// A game of `moves` moves, each side taking a legal cell picked by a fixed rule (passing when
// it has none), so that thumbnails show real positions.
inline std::string playedRecord(int moves, int pick) {
    reversi::Board board;
    std::string record;
    for (int move = 0; move < moves && !board.isGameOver(); ++move) {
        board.fillVariantArr();
        if (board.variantArr().empty()) {
            record += reversi::passByte;
            board.newTurn(0, 9, false);
            continue;
        }
        const int cell = board.variantArr()[(move * pick) % board.variantArr().size()];
        record += reversi::encodeMoveByte(cell);
        board.newTurn(cell / 8, cell % 8, false);
    }
    return record;
}
