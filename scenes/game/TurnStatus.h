#pragma once

#include <string>

#include "scenes/menu/ReversiGameMode.h"

// What the status line under the board says: whose turn it is, in the words of the game's
// mode, or who just passed. Answers string-table keys; an empty key leaves the line blank.
struct TurnStatus {
    struct Turn {
        reversi_game mode = reversi_none;
        // The side to move is the player (the scene's `yourTurn`).
        bool yourTurn = false;
        bool blackToMove = true;
        // The second colour is white in the classic theme, red in the modern one.
        bool classicTheme = false;
        // No turn is under way: the game is over, or the player is choosing a colour.
        bool idle = false;
    };

    static std::string keyFor(const Turn& turn);

    // The notice of a pass: `passerYours` is the player passed (the scene's `yourTurn` before
    // the pass), `passerBlack` the colour that passed. Empty in online matches, whose service
    // tells its own news.
    static std::string passKey(reversi_game mode, bool passerYours, bool passerBlack,
                               bool classicTheme);
};
