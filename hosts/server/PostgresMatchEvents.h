#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/server/MatchEvents.h"

namespace reversi::server {

class UpdateHub;

// How changes reach the hubs of all servers over one PostgreSQL database. The store NOTIFYs
// every change inside its transaction, so `publish` has nothing left to do; this object
// LISTENs on its own connection and hands every announced change to this server's hub, its own
// changes included. When the connection drops it connects again and hands the hub every change
// committed since the last one it heard of, so that no player connected here misses a push.
class PostgresMatchEvents : public MatchEvents {
  public:
    // The application_name of the listening session.
    static constexpr const char* listenerName = "reversi-server change listener";

    // Listens before it returns: a change committed after that reaches the hub. Throws
    // StoreError when the database cannot be reached.
    PostgresMatchEvents(std::string address, UpdateHub& hub);
    ~PostgresMatchEvents() override;
    PostgresMatchEvents(const PostgresMatchEvents&) = delete;
    PostgresMatchEvents& operator=(const PostgresMatchEvents&) = delete;

    void publish(const std::string& matchId, std::int64_t seq) override;

  private:
    class Receiver;
    struct Link;  // the listening connection and its receiver
    void connect();
    void run();
    void deliver(const std::string& matchId, std::int64_t seq);
    void catchUp();

    std::string address_;
    UpdateHub& hub_;
    std::unique_ptr<Link> link_;
    std::int64_t lastSeq_ = 0;  // the highest seq handed to the hub (listener thread only)
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace reversi::server
