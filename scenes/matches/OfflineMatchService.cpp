/*
 * Stands in for a match service with constant answers that ignore their arguments, so results do
 * not depend on call order and no state is kept.
 */
#include "scenes/matches/OfflineMatchService.h"

#include "scenes/matches/GameCenter.h"

// An empty optional means no record at all, which a caller can tell apart from a record that
// exists but is empty.
std::optional<std::string> OfflineMatchService::getMatchData(const char* /*matchId*/) {
    return std::nullopt;
}

bool OfflineMatchService::isYourTurn(const char* /*matchId*/) {
    return true;
}

// No match has been made yet.
int OfflineMatchService::getYourOutcomeStatus(const char* /*matchId*/) {
    return GameCenter::outcome_no_match;
}

// True whichever way round the pair is given, so the answer says nothing about real order.
bool OfflineMatchService::firstMatchEarlierSecond(const char* /*firstId*/,
                                                  const char* /*secondId*/) {
    return true;
}

int OfflineMatchService::openMatch(const char* /*matchId*/) {
    return 0;
}

bool OfflineMatchService::isGameEnded() {
    return false;
}

// Fixed text that does not pass through Localization.
std::string OfflineMatchService::getMyName() {
    return "My Name";
}

std::string OfflineMatchService::getEnemyName() {
    return "Enemy Name";
}

std::string OfflineMatchService::MakeDateTimeString() {
    return "Time To String";
}

int OfflineMatchService::getMatchesCount() {
    return 0;
}

int OfflineMatchService::getIconBadgerNumber() {
    return 0;
}

bool OfflineMatchService::IsGameCenterAPIAvailable() {
    return true;
}
