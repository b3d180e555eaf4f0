/*
 * Lets game code reach the match service through static calls while the object behind them can be
 * swapped. One owning pointer holds the current service, starting as the offline one, and each
 * forwarding call looks it up afresh, so a swap takes effect from the next call on. Arguments and
 * results pass through unchanged, which leaves the handling of null identifiers and failures to
 * the service.
 */
#include "scenes/matches/GameCenter.h"

#include <utility>

#include "scenes/matches/OfflineMatchService.h"

namespace {

// The pointer is built on first use, so a call made during another file's static initialisation
// still finds a service. Returning a reference lets installService replace the pointer in place.
std::unique_ptr<MatchService>& installedService() {
    static std::unique_ptr<MatchService> current = std::make_unique<OfflineMatchService>();
    return current;
}

}  // namespace

// Tests for the open states, so every other number counts as ended: 0, 6 and 7 give false, while 4
// (a draw), 10 (no match) and any unknown code give true.
bool GameCenter::outcomeHasEnded(int outcome) {
    return outcome != outcome_running && outcome != outcome_waiting_for_opponent &&
           outcome != outcome_invitation_received;
}

std::unique_ptr<MatchService> GameCenter::installService(std::unique_ptr<MatchService> service) {
    // Null is replaced before the swap because service() dereferences the pointer unchecked. The
    // caller gets a fresh offline service, not the one that was in place earlier.
    if (!service) {
        service = std::make_unique<OfflineMatchService>();
    }
    // The caller owns the returned service. Dropping it destroys the object, so a reference taken
    // from service() before the swap must not be used afterwards. On the first call the returned
    // one is the initial offline service.
    return std::exchange(installedService(), std::move(service));
}

MatchService& GameCenter::service() {
    return *installedService();
}

std::optional<std::string> GameCenter::getMatchData(const char* matchId) {
    return service().getMatchData(matchId);
}
bool GameCenter::isYourTurn(const char* matchId) {
    return service().isYourTurn(matchId);
}
int GameCenter::getYourOutcomeStatus(const char* matchId) {
    return service().getYourOutcomeStatus(matchId);
}
bool GameCenter::firstMatchEarlierSecond(const char* firstId, const char* secondId) {
    return service().firstMatchEarlierSecond(firstId, secondId);
}
int GameCenter::openMatch(const char* matchId) {
    return service().openMatch(matchId);
}
bool GameCenter::isGameEnded() {
    return service().isGameEnded();
}
std::string GameCenter::getMyName() {
    return service().getMyName();
}
std::string GameCenter::getEnemyName() {
    return service().getEnemyName();
}
std::string GameCenter::MakeDateTimeString() {
    return service().MakeDateTimeString();
}
int GameCenter::getMatchesCount() {
    return service().getMatchesCount();
}
int GameCenter::getIconBadgerNumber() {
    return service().getIconBadgerNumber();
}
bool GameCenter::IsGameCenterAPIAvailable() {
    return service().IsGameCenterAPIAvailable();
}

// Reaches only the service installed at this moment; installService does not call init on a later
// one.
void GameCenter::init() {
    service().init();
}
void GameCenter::loadMatches() {
    service().loadMatches();
}
void GameCenter::refreshMatchData(const char* matchId) {
    service().refreshMatchData(matchId);
}
void GameCenter::joinMatch() {
    service().joinMatch();
}
void GameCenter::acceptInvitation(const char* matchId) {
    service().acceptInvitation(matchId);
}
void GameCenter::declineInvitation(const char* matchId) {
    service().declineInvitation(matchId);
}
void GameCenter::youQuit(const char* matchId) {
    service().youQuit(matchId);
}
void GameCenter::youDelete(const char* matchId) {
    service().youDelete(matchId);
}
// No match identifier is passed for a move or for the results below, so the service itself must
// know which match is open.
void GameCenter::addReversiTurn(char move) {
    service().addReversiTurn(move);
}
void GameCenter::youWin(char move) {
    service().youWin(move);
}
void GameCenter::youLose(char move) {
    service().youLose(move);
}
void GameCenter::youTied(char move) {
    service().youTied(move);
}
void GameCenter::revengeGame() {
    service().revengeGame();
}
void GameCenter::startReversiGame() {
    service().startReversiGame();
}
void GameCenter::endReversiGame() {
    service().endReversiGame();
}
void GameCenter::initPlayerDataForMatch(const char* matchId) {
    service().initPlayerDataForMatch(matchId);
}
void GameCenter::getMyPhoto() {
    service().getMyPhoto();
}
void GameCenter::showLeaderboardForCategory(const char* category) {
    service().showLeaderboardForCategory(category);
}
void GameCenter::sendScore(int score, const char* category) {
    service().sendScore(score, category);
}
void GameCenter::sendAchievement(int percent, const char* achievementId) {
    service().sendAchievement(percent, achievementId);
}
void GameCenter::incrementAchievement(float percent, const char* achievementId) {
    service().incrementAchievement(percent, achievementId);
}
void GameCenter::sendMessage(const char* text) {
    service().sendMessage(text);
}
void GameCenter::checkReversiNotShownTurns() {
    service().checkReversiNotShownTurns();
}
void GameCenter::OpenURL(const char* url) {
    service().OpenURL(url);
}

// The listener is given to the current service only. After a swap it has to be set again, and the
// old service, if kept, still holds its pointer.
void GameCenter::setListener(MatchServiceListener* listener) {
    service().setListener(listener);
}
bool GameCenter::isOnline() {
    return service().isOnline();
}
bool GameCenter::hasPlayer() {
    return service().hasPlayer();
}
void GameCenter::registerPlayer(const std::string& displayName) {
    service().registerPlayer(displayName);
}
void GameCenter::inviteByName(const std::string& displayName) {
    service().inviteByName(displayName);
}
void GameCenter::createInvitationLink() {
    service().createInvitationLink();
}
void GameCenter::acceptInvitationCode(const std::string& codeOrLink) {
    service().acceptInvitationCode(codeOrLink);
}
void GameCenter::quickMatch() {
    service().quickMatch();
}
// Pumps the current service alone, so answers still queued in a replaced one are not delivered
// through here.
void GameCenter::pumpEvents() {
    service().pumpEvents();
}

std::string GameCenter::getEnemyNameForMatch(const char* matchId) {
    return service().getEnemyNameForMatch(matchId);
}
