#pragma once

#include "scenes/matches/MatchService.h"

// The match service of this build: no online service is connected, so no match ever exists.
// Every query has a fixed answer and every command does nothing. Tests derive from it to
// record or change the few calls they care about.
class OfflineMatchService : public MatchService {
  public:
    std::optional<std::string> getMatchData(const char* matchId) override;
    bool isYourTurn(const char* matchId) override;
    int getYourOutcomeStatus(const char* matchId) override;
    bool firstMatchEarlierSecond(const char* firstId, const char* secondId) override;
    int openMatch(const char* matchId) override;
    bool isGameEnded() override;
    std::string getMyName() override;
    std::string getEnemyName() override;
    std::string MakeDateTimeString() override;
    int getMatchesCount() override;
    int getIconBadgerNumber() override;
    bool IsGameCenterAPIAvailable() override;

    void init() override {}
    void loadMatches() override {}
    void refreshMatchData(const char* /*matchId*/) override {}
    void joinMatch() override {}
    void acceptInvitation(const char* /*matchId*/) override {}
    void declineInvitation(const char* /*matchId*/) override {}
    void youQuit(const char* /*matchId*/) override {}
    void youDelete(const char* /*matchId*/) override {}
    void addReversiTurn(char /*move*/) override {}
    void youWin(char /*move*/) override {}
    void youLose(char /*move*/) override {}
    void youTied(char /*move*/) override {}
    void revengeGame() override {}
    void startReversiGame() override {}
    void endReversiGame() override {}
    void initPlayerDataForMatch(const char* /*matchId*/) override {}
    void getMyPhoto() override {}
    void showLeaderboardForCategory(const char* /*category*/) override {}
    void sendScore(int /*score*/, const char* /*category*/) override {}
    void sendAchievement(int /*percent*/, const char* /*achievementId*/) override {}
    void incrementAchievement(float /*percent*/, const char* /*achievementId*/) override {}
    void sendMessage(const char* /*text*/) override {}
    void checkReversiNotShownTurns() override {}
    void OpenURL(const char* /*url*/) override {}

    // No server: nothing to register with, nothing to hear back.
    void setListener(MatchServiceListener* /*listener*/) override {}
    bool isOnline() override { return false; }
    bool hasPlayer() override { return false; }
    void registerPlayer(const std::string& /*displayName*/) override {}
    void inviteByName(const std::string& /*displayName*/) override {}
    void createInvitationLink() override {}
    void acceptInvitationCode(const std::string& /*codeOrLink*/) override {}
    void quickMatch() override {}
    void pumpEvents() override {}
};
