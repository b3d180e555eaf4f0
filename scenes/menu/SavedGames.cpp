/*
 * Maps a game mode to the platform calls that read or clear its saved record, with one switch for
 * each.
 */
#include "scenes/menu/SavedGames.h"

#include "app/PlatformCalls.h"

std::string savedRecordOf(reversi_game mode) {
    switch (mode) {
        case reversi_cpu:
            return PlatformCalls::getCpuData();
        case reversi_profy:
            return PlatformCalls::getProfyData();
        case reversi_two_players:
            return PlatformCalls::getTwoPlayersData();
        // Modes without a record read as an empty string.
        default:
            return {};
    }
}

void clearSavedRecordOf(reversi_game mode) {
    switch (mode) {
        case reversi_cpu:
            PlatformCalls::clearCpuData();
            break;
        case reversi_profy:
            PlatformCalls::clearProfyData();
            break;
        case reversi_two_players:
            PlatformCalls::clearTwoPlayersData();
            break;
        // Nothing to clear here; keep these cases in step with savedRecordOf().
        default:
            break;
    }
}
