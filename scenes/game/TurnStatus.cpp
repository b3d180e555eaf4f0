/*
 * Chooses string-table keys from the game mode and the side concerned, keeping no state and
 * leaving the lookup of the text to the caller. Two-player games name colours, while the other
 * modes speak of the player and the opponent.
 */
#include "scenes/game/TurnStatus.h"

std::string TurnStatus::keyFor(const Turn& turn) {
    if (turn.idle || turn.mode == reversi_none) {
        return {};
    }
    switch (turn.mode) {
        case reversi_two_players:
            if (turn.blackToMove) {
                return "STATUS_BLACK_TURN";
            }
            // With blackToMove false, the modern theme gives STATUS_RED_TURN and the classic one
            // STATUS_WHITE_TURN.
            return turn.classicTheme ? "STATUS_WHITE_TURN" : "STATUS_RED_TURN";
        case reversi_online:
            return turn.yourTurn ? "STATUS_YOUR_TURN" : "STATUS_OPPONENT_TURN";
        // Any mode not named above is worded as a game against the CPU, including one added later.
        default:
            return turn.yourTurn ? "STATUS_YOUR_TURN" : "STATUS_CPU_THINKING";
    }
}

std::string TurnStatus::passKey(reversi_game mode, bool passerYours, bool passerBlack,
                                bool classicTheme) {
    switch (mode) {
        case reversi_online:
        case reversi_none:
            return {};
        case reversi_two_players:
            if (passerBlack) {
                return classicTheme ? "PASS_BLACK_WHITE" : "PASS_BLACK_RED";
            }
            return classicTheme ? "PASS_WHITE" : "PASS_RED";
        default:
            return passerYours ? "PASS_PLAYER" : "PASS_CPU";
    }
}
