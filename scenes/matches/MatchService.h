#pragma once

#include <optional>
#include <string>

class MatchServiceListener;

// What the game needs of an online turn-based match service. A match is named by its
// identifier; a null identifier means the match open in the game scene. A move travels as a
// move byte. GameCenter forwards to one installed service, so a test can put its own in place.
class MatchService {
  public:
    virtual ~MatchService() = default;

    // Queries.
    virtual std::optional<std::string> getMatchData(const char* matchId) = 0;
    virtual bool isYourTurn(const char* matchId) = 0;
    virtual int getYourOutcomeStatus(const char* matchId) = 0;
    virtual bool firstMatchEarlierSecond(const char* firstId, const char* secondId) = 0;
    virtual int openMatch(const char* matchId) = 0;
    virtual bool isGameEnded() = 0;
    virtual std::string getMyName() = 0;
    virtual std::string getEnemyName() = 0;
    virtual std::string MakeDateTimeString() = 0;
    virtual int getMatchesCount() = 0;
    virtual int getIconBadgerNumber() = 0;
    virtual bool IsGameCenterAPIAvailable() = 0;

    // Commands.
    virtual void init() = 0;
    virtual void loadMatches() = 0;
    virtual void refreshMatchData(const char* matchId) = 0;
    virtual void joinMatch() = 0;
    virtual void acceptInvitation(const char* matchId) = 0;
    virtual void declineInvitation(const char* matchId) = 0;
    virtual void youQuit(const char* matchId) = 0;
    virtual void youDelete(const char* matchId) = 0;
    virtual void addReversiTurn(char move) = 0;
    virtual void youWin(char move) = 0;
    virtual void youLose(char move) = 0;
    virtual void youTied(char move) = 0;
    virtual void revengeGame() = 0;
    virtual void startReversiGame() = 0;
    virtual void endReversiGame() = 0;
    virtual void initPlayerDataForMatch(const char* matchId) = 0;
    virtual void getMyPhoto() = 0;
    virtual void showLeaderboardForCategory(const char* category) = 0;
    virtual void sendScore(int score, const char* category) = 0;
    virtual void sendAchievement(int percent, const char* achievementId) = 0;
    virtual void incrementAchievement(float percent, const char* achievementId) = 0;
    virtual void sendMessage(const char* text) = 0;
    virtual void checkReversiNotShownTurns() = 0;
    virtual void OpenURL(const char* url) = 0;

    // Online play. The listener hears every answer on the engine thread, from pumpEvents.
    virtual void setListener(MatchServiceListener* listener) = 0;  // null detaches
    virtual bool isOnline() = 0;   // a network service with a server address
    virtual bool hasPlayer() = 0;  // a token is stored
    virtual void registerPlayer(const std::string& displayName) = 0;
    virtual void inviteByName(const std::string& displayName) = 0;
    virtual void createInvitationLink() = 0;
    virtual void acceptInvitationCode(const std::string& codeOrLink) = 0;
    virtual void quickMatch() = 0;
    virtual void pumpEvents() = 0;  // engine thread, once per frame: delivers queued answers
    // The opponent's display name in a match of the list (its tile shows it); empty when the
    // match has no opponent yet or the service knows none.
    virtual std::string getEnemyNameForMatch(const char* /*matchId*/) { return {}; }
};
