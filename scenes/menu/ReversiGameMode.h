#pragma once

// The game mode chosen in the main menu. Stored as an int; the values are part of the saved
// state every part of the game reads.
enum reversi_game : int {
    reversi_online = 0,       // a turn-based match through the match service
    reversi_cpu = 1,          // one player against the computer at the stored level
    reversi_two_players = 2,  // two players taking turns on one device
    reversi_lesson = 3,       // a guided game against the computer, never saved
    reversi_profy = 4,        // one player against the strongest computer opponent
    reversi_none = 5,         // no game chosen yet
};
