#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scenes/matches/MatchServiceListener.h"
#include "scenes/matches/OfflineMatchService.h"

// A match service that yields the matches a test gives it and records the commands it gets,
// as "joinMatch", "openMatch m1", "youDelete m2" and the like.
class ScriptedMatchService : public OfflineMatchService {
  public:
    struct Match {
        std::string record;
        int outcome = 0;
        bool yourTurn = true;
        // When the match started: a smaller value is an earlier match.
        int started = 0;
    };

    std::map<std::string, Match> matches;
    std::vector<std::string> calls;
    // Online play: whether a server address is set, whether a player is registered, the
    // opponents' names by match and the listener the game installed.
    bool online = false;
    bool player = false;
    std::map<std::string, std::string> opponents;
    MatchServiceListener* listener = nullptr;
    // How often the list asked which of two matches is earlier.
    int comparisons = 0;

    std::optional<std::string> getMatchData(const char* matchId) override {
        const Match* match = find(matchId);
        return match ? std::optional<std::string>(match->record) : std::nullopt;
    }
    bool isYourTurn(const char* matchId) override {
        const Match* match = find(matchId);
        return match ? match->yourTurn : true;
    }
    int getYourOutcomeStatus(const char* matchId) override {
        const Match* match = find(matchId);
        return match ? match->outcome : 10;
    }
    bool firstMatchEarlierSecond(const char* firstId, const char* secondId) override {
        ++comparisons;
        const Match* first = find(firstId);
        const Match* second = find(secondId);
        return first && second && first->started < second->started;
    }
    int openMatch(const char* matchId) override {
        record("openMatch", matchId);
        return 0;
    }
    // As the network service does, a new match first asks the player how to find an opponent.
    void joinMatch() override {
        calls.emplace_back("joinMatch");
        if (online && listener != nullptr) {
            listener->newGameChoicesRequested();
        }
    }
    void setListener(MatchServiceListener* newListener) override { listener = newListener; }
    bool isOnline() override { return online; }
    bool hasPlayer() override { return player; }
    void loadMatches() override { calls.emplace_back("loadMatches"); }
    void registerPlayer(const std::string& name) override { calls.push_back("registerPlayer " + name); }
    void inviteByName(const std::string& name) override { calls.push_back("inviteByName " + name); }
    void createInvitationLink() override { calls.emplace_back("createInvitationLink"); }
    void acceptInvitationCode(const std::string& code) override {
        calls.push_back("acceptInvitationCode " + code);
    }
    void quickMatch() override { calls.emplace_back("quickMatch"); }
    std::string getEnemyNameForMatch(const char* matchId) override {
        auto found = matchId != nullptr ? opponents.find(matchId) : opponents.end();
        return found == opponents.end() ? std::string() : found->second;
    }
    void refreshMatchData(const char* matchId) override { record("refreshMatchData", matchId); }
    void acceptInvitation(const char* matchId) override { record("acceptInvitation", matchId); }
    void declineInvitation(const char* matchId) override { record("declineInvitation", matchId); }
    void youQuit(const char* matchId) override { record("youQuit", matchId); }
    void youDelete(const char* matchId) override { record("youDelete", matchId); }
    void startReversiGame() override { calls.emplace_back("startReversiGame"); }

  private:
    const Match* find(const char* matchId) const {
        if (matchId == nullptr) {
            return nullptr;
        }
        auto found = matches.find(matchId);
        return found == matches.end() ? nullptr : &found->second;
    }
    void record(const char* command, const char* matchId) {
        calls.push_back(std::string(command) + " " + (matchId ? matchId : "(null)"));
    }
};
