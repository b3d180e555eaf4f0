#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scenes/matches/OfflineMatchService.h"
#include "scenes/matches/online/EngineThreadInbox.h"
#include "scenes/matches/online/MatchTransport.h"
#include "scenes/matches/online/OnlineMatch.h"

namespace engine {
class SettingsStore;
}

// The match service over the match server. It keeps the player's matches as the server last
// told them, answers every query from that copy at once, and turns the commands into calls.
// Answers and pushes arrive on the transport's thread and are handed to the engine thread,
// where pumpEvents applies them and tells the listener. Nothing here waits for the network.
//
// A move of the open match shows on the board at once when the rules allow it, and waits in a
// queue with its number until the server has it; a lost connection keeps it queued and sends
// it again, with the same number, once the updates socket is back. When the server knows
// better (another move under that number, or a move it refuses) its match replaces ours.
class NetworkMatchService : public OfflineMatchService {
  public:
    // Keys of the settings store. The token is the player's secret: it is never logged, never
    // shown and never put in the state of a script.
    static constexpr const char* tokenKey = "onlineToken";
    static constexpr const char* playerNameKey = "onlinePlayerName";

    // Waits before reconnecting: doubled after every failed attempt, up to the longest.
    static constexpr double firstReconnectDelay = 1.0;
    static constexpr double longestReconnectDelay = 30.0;

    // `wake` is called from the transport's thread whenever an answer waits for pumpEvents.
    NetworkMatchService(std::unique_ptr<MatchTransport> transport, engine::SettingsStore& settings,
                        std::function<void()> wake = {});
    ~NetworkMatchService() override;

    NetworkMatchService(const NetworkMatchService&) = delete;
    NetworkMatchService& operator=(const NetworkMatchService&) = delete;

    // What a script's state shows of the service.
    struct MatchSummary {
        std::string id;
        int outcome = 0;
        bool yourTurn = false;
        int moveCount = 0;
    };
    struct Snapshot {
        bool connected = false;
        std::string playerName;
        std::vector<MatchSummary> matches;  // oldest first
        int queuedMoves = 0;
    };
    Snapshot snapshot() const;

    // Queries, from the copy.
    std::optional<std::string> getMatchData(const char* matchId) override;
    bool isYourTurn(const char* matchId) override;
    int getYourOutcomeStatus(const char* matchId) override;
    bool firstMatchEarlierSecond(const char* firstId, const char* secondId) override;
    int openMatch(const char* matchId) override;
    bool isGameEnded() override;
    std::string getMyName() override;
    std::string getEnemyName() override;
    std::string getEnemyNameForMatch(const char* matchId) override;
    std::string MakeDateTimeString() override;
    int getMatchesCount() override;
    int getIconBadgerNumber() override;

    // Commands.
    void init() override;
    void loadMatches() override;
    void refreshMatchData(const char* matchId) override;
    void joinMatch() override;
    void acceptInvitation(const char* matchId) override;
    void declineInvitation(const char* matchId) override;
    void youQuit(const char* matchId) override;
    void youDelete(const char* matchId) override;
    void addReversiTurn(char move) override;
    void youWin(char move) override;
    void youLose(char move) override;
    void youTied(char move) override;
    void revengeGame() override;
    void endReversiGame() override;

    void setListener(MatchServiceListener* listener) override;
    bool isOnline() override { return true; }
    bool hasPlayer() override { return !token_.empty(); }
    void registerPlayer(const std::string& displayName) override;
    void inviteByName(const std::string& displayName) override;
    void createInvitationLink() override;
    void acceptInvitationCode(const std::string& codeOrLink) override;
    void quickMatch() override;
    void pumpEvents() override;

  private:
    struct Entry {
        OnlineMatch server;  // as the server last told it
        OnlineMatch shown;   // with our moves the server does not have yet
    };
    struct QueuedMove {
        std::uint64_t serial = 0;
        std::string matchId;
        std::size_t number = 0;  // bytes in the record before it
        char move = 0;
    };
    using Answer = MatchTransport::Answer;

    void call(const std::string& method, const std::string& path, const std::string& body,
              std::function<void(const Answer&)> then);
    void callForMatch(const std::string& method, const std::string& path,
                      const std::string& body, std::function<void(const std::string&)> then = {});
    void tell(std::function<void(MatchServiceListener&)> event);
    void tellConnection(bool connected);

    void connect();
    void onSocketMessage(int generation, const std::string& text);
    void onSocketClosed(int generation);
    void refreshList(std::int64_t since);

    // Takes a match the server sent; false (with a log line) when it is unreadable.
    bool takeMatchJson(const std::string& json, std::string* id = nullptr);
    bool takeMatch(const nlohmann::json& value, std::string* id = nullptr);
    void applyServerMatch(const OnlineMatch& incoming);
    OnlineMatch withQueuedMoves(const OnlineMatch& server);
    void forget(const std::string& matchId);

    void playOpenMatch(char move);
    void sendNextMove();
    void onMoveAnswer(const QueuedMove& sent, const Answer& answer);
    void dropQueuedMoves(const std::string& matchId);

    const Entry* find(const char* matchId) const;
    std::string matchPath(const std::string& matchId, const char* action = nullptr) const;
    void failRequest(const char* what, const Answer& answer);

    std::unique_ptr<MatchTransport> transport_;
    engine::SettingsStore& settings_;
    SharedInbox inbox_;
    MatchServiceListener* listener_ = nullptr;

    std::string token_;
    std::string playerName_;
    bool started_ = false;
    bool registering_ = false;

    std::map<std::string, Entry> entries_;
    std::set<std::string> removed_;
    std::string openId_;
    std::int64_t lastSeq_ = 0;

    std::deque<QueuedMove> queue_;
    std::uint64_t nextSerial_ = 1;
    bool moveInFlight_ = false;

    int socketGeneration_ = 0;
    bool connected_ = false;
    std::optional<bool> toldConnected_;
    double reconnectDelay_ = firstReconnectDelay;
};
