#pragma once

#include <optional>
#include <string>

// The level a finished one-player game leads to, kept in the settings store from the moment the
// game's ending move is decided until the game's record is cleared. The store writes one value
// at a time, and a game may be left or the process killed between any two writes; with this
// note beside the record and the level, every finished game changes the level exactly once.
struct PendingLevelChange {
    // The one-player record with the game's ending move.
    std::string finishedRecord;
    // The computer's level after that game.
    int level = 0;

    // The note in the store; nothing when there is none. A damaged note is logged and dropped.
    static std::optional<PendingLevelChange> load();
    void store() const;
    static void clear();
};
