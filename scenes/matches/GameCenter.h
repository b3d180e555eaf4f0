#pragma once

#include <memory>
#include <optional>
#include <string>

#include "scenes/matches/MatchService.h"

// The static face of the online match service. Every call goes to the installed MatchService,
// the offline one of this build unless a test installed another.
class GameCenter {
  public:
    // Outcome codes of getYourOutcomeStatus.
    static constexpr int outcome_running = 0;
    static constexpr int outcome_you_quit = 1;
    static constexpr int outcome_you_won = 2;
    static constexpr int outcome_you_lost = 3;
    static constexpr int outcome_draw = 4;
    static constexpr int outcome_time_is_up = 5;
    static constexpr int outcome_waiting_for_opponent = 6;
    static constexpr int outcome_invitation_received = 7;
    static constexpr int outcome_invitation_declined = 8;
    static constexpr int outcome_invitation_declined_by_you = 9;
    static constexpr int outcome_no_match = 10;

    // Only a running match, one waiting for its opponent and an invitation are still open.
    static bool outcomeHasEnded(int outcome);

    // Puts a service in place (null puts the offline one back) and returns the previous one.
    static std::unique_ptr<MatchService> installService(std::unique_ptr<MatchService> service);
    static MatchService& service();

    static std::optional<std::string> getMatchData(const char* matchId);
    static bool isYourTurn(const char* matchId);
    static int getYourOutcomeStatus(const char* matchId);
    static bool firstMatchEarlierSecond(const char* firstId, const char* secondId);
    static int openMatch(const char* matchId);
    static bool isGameEnded();
    static std::string getMyName();
    static std::string getEnemyName();
    static std::string MakeDateTimeString();
    static int getMatchesCount();
    static int getIconBadgerNumber();
    static bool IsGameCenterAPIAvailable();

    static void init();
    static void loadMatches();
    static void refreshMatchData(const char* matchId);
    static void joinMatch();
    static void acceptInvitation(const char* matchId);
    static void declineInvitation(const char* matchId);
    static void youQuit(const char* matchId);
    static void youDelete(const char* matchId);
    static void addReversiTurn(char move);
    static void youWin(char move);
    static void youLose(char move);
    static void youTied(char move);
    static void revengeGame();
    static void startReversiGame();
    static void endReversiGame();
    static void initPlayerDataForMatch(const char* matchId);
    static void getMyPhoto();
    static void showLeaderboardForCategory(const char* category);
    static void sendScore(int score, const char* category);
    static void sendAchievement(int percent, const char* achievementId);
    static void incrementAchievement(float percent, const char* achievementId);
    static void sendMessage(const char* text);
    static void checkReversiNotShownTurns();
    static void OpenURL(const char* url);

    static void setListener(MatchServiceListener* listener);
    static bool isOnline();
    static bool hasPlayer();
    static void registerPlayer(const std::string& displayName);
    static void inviteByName(const std::string& displayName);
    static void createInvitationLink();
    static void acceptInvitationCode(const std::string& codeOrLink);
    static void quickMatch();
    static void pumpEvents();
    static std::string getEnemyNameForMatch(const char* matchId);
};
