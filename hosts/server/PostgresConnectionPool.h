#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pqxx {
class connection_base;
}

namespace reversi::server {

// A fixed number of PostgreSQL connections shared by the server's threads, each used by one
// thread at a time. A connection found broken is dropped and made anew on its next use, so the
// server lives through a database restart: the calls in between fail with StoreError.
class PostgresConnectionPool {
  public:
    // `prepare` runs on every new connection (its prepared statements).
    PostgresConnectionPool(std::string address, int size,
                           std::function<void(pqxx::connection_base&)> prepare);
    ~PostgresConnectionPool();
    PostgresConnectionPool(const PostgresConnectionPool&) = delete;
    PostgresConnectionPool& operator=(const PostgresConnectionPool&) = delete;

    // Runs `use` on a free connection (waiting for one), making it first where needed. Any
    // failure of the database comes out as StoreError; the caller's own exceptions pass through.
    void run(const std::function<void(pqxx::connection_base&)>& use);

  private:
    struct Slot;
    Slot& acquire();
    void release(Slot& slot, bool broken);
    pqxx::connection_base& connectionOf(Slot& slot);

    std::string address_;
    std::function<void(pqxx::connection_base&)> prepare_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> free_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace reversi::server
