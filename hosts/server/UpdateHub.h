#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/server/MatchEvents.h"

namespace reversi::server {

// One connected update socket of a player, as the hub sees it.
class UpdateSubscriber {
  public:
    virtual ~UpdateSubscriber() = default;
    // Called on any thread; the subscriber queues the text for its socket and returns at once.
    virtual void send(std::string text) = 0;
};

// Turns "match M changed at seq S" into a push to the sockets of its players. The hub reads the
// match from the storage before it sends, so what arrives is always the stored state, whichever
// server made the change.
class UpdateHub {
  public:
    // The push messages of a match for each of its players who may see it, read from the
    // storage: {player id, "{"type":"match",...}"}.
    struct Push {
        std::string playerId;
        std::string message;
    };
    using Reader = std::function<std::vector<Push>(const std::string& matchId)>;

    void setReader(Reader reader);

    void subscribe(const std::string& playerId, const std::shared_ptr<UpdateSubscriber>& socket);
    void unsubscribe(const std::string& playerId, const UpdateSubscriber* socket);

    // A committed change, from this server or (through the database) from another one. Changes
    // of matches none of whose players is connected here cost one read of the players.
    void matchChanged(const std::string& matchId, std::int64_t seq);

    int subscriberCount() const;

  private:
    std::vector<std::shared_ptr<UpdateSubscriber>> socketsOf(const std::string& playerId) const;

    mutable std::mutex mutex_;
    Reader reader_;
    std::unordered_map<std::string, std::vector<std::weak_ptr<UpdateSubscriber>>> sockets_;
};

// The single-process path: a change goes straight to this server's hub.
class LocalMatchEvents : public MatchEvents {
  public:
    explicit LocalMatchEvents(UpdateHub& hub) : hub_(hub) {}
    void publish(const std::string& matchId, std::int64_t seq) override {
        hub_.matchChanged(matchId, seq);
    }

  private:
    UpdateHub& hub_;
};

}  // namespace reversi::server
