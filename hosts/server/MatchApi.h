#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/server/MatchEvents.h"
#include "hosts/server/MatchStore.h"
#include "hosts/server/RateLimiter.h"
#include "hosts/server/UpdateHub.h"

namespace reversi::server {

// Requests per player (and per client address for registrations), as a token bucket.
struct ApiLimits {
    double requestsPerSecond = 20;  // 0: no limit
    double burst = 60;
};

// A refused request: its status, its code and a sentence for the client's log.
struct ApiError {
    int status = 400;
    std::string code;
    std::string message;
    int retryAfterSeconds = 0;
};

// One HTTP request as the API sees it, whatever carried it.
struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // the path with its query
    std::string authorization;
    std::string body;
    std::string clientAddress;
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int retryAfterSeconds = 0;  // sent as Retry-After when not 0
};

// The server's calls: players, matches, moves, and the messages of the update socket. It keeps
// no match state of its own (every call reads the storage), so any number of servers can serve
// one database. Safe to call from several threads at once.
class MatchApi {
  public:
    using Clock = std::function<std::int64_t()>;  // unix ms
    using Log = std::function<void(const std::string&)>;

    MatchApi(MatchStore& store, MatchEvents& events, Log log, Clock clock = systemClock,
             ApiLimits limits = ApiLimits());

    static std::int64_t systemClock();

    // Paths this object answers: "/healthz" and everything under "/api/".
    static bool isApiPath(std::string_view path);

    // Never throws: every failure becomes its error answer.
    ApiResponse handle(const ApiRequest& request);

    // The update socket. Nothing for a token no player holds.
    std::optional<PlayerRow> playerForToken(std::string_view token);
    std::string welcomeMessage(const PlayerRow& player);
    std::vector<std::string> matchMessagesSince(const std::string& playerId, std::int64_t sinceSeq);
    UpdateHub::Reader hubReader();

    // Ends running matches whose side to move has let the time limit pass; returns how many.
    int expireStaleMatches();

  private:
    ApiResponse route(const ApiRequest& request);
    PlayerRow authenticate(const ApiRequest& request);
    void limitRate(const std::string& key);

    ApiResponse registerPlayer(const ApiRequest& request);
    ApiResponse listMatches(const PlayerRow& caller, std::string_view query);
    ApiResponse getMatch(const PlayerRow& caller, const std::string& id);
    ApiResponse invite(const PlayerRow& caller, const std::string& body);
    ApiResponse createLink(const PlayerRow& caller);
    ApiResponse acceptCode(const PlayerRow& caller, const std::string& code);
    ApiResponse quickMatch(const PlayerRow& caller);
    ApiResponse matchAction(const PlayerRow& caller, const std::string& id, std::string_view action,
                            const std::string& body);
    ApiResponse move(const PlayerRow& caller, const std::string& id, const std::string& body);
    ApiResponse rematch(const PlayerRow& caller, const std::string& id);

    MatchRow newMatch(MatchKind kind, MatchState state, const std::string& creator);
    // Runs a change of a match the caller plays in; a refusal the change names is thrown as its
    // error after the transaction, so that it changes nothing.
    MatchRow changeMatch(const PlayerRow& caller, const std::string& id,
                         const std::function<std::optional<ApiError>(MatchRow&)>& change);
    void announce(const MatchRow& match);

    std::string matchJson(const MatchRow& match, const std::string& viewerId);
    std::optional<PlayerRow> playerNamed(const std::string& id);

    MatchStore& store_;
    MatchEvents& events_;
    Log log_;
    Clock clock_;
    ApiLimits limits_;
    RateLimiter rates_;
    std::mutex playersMutex_;
    std::unordered_map<std::string, PlayerRow> players_;  // names never change: kept once read
};

}  // namespace reversi::server
