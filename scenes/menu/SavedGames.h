#pragma once

#include <string>

#include "scenes/menu/ReversiGameMode.h"

// The saved game of each offline mode: one record per mode, none for the lesson and the online
// mode (the match service keeps those).
std::string savedRecordOf(reversi_game mode);
void clearSavedRecordOf(reversi_game mode);
