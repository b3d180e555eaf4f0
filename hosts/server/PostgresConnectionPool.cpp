/*
 * Lends a fixed set of slots to threads, one thread to a slot at a time, and opens the connection
 * behind a slot only when it is first used. A call of run takes a slot, connects if needed, runs
 * the caller's function and hands the slot back on success and on failure. The mutex guards the
 * free list alone; a slot's connection needs no lock, because only the borrowing thread holds that
 * slot.
 */
#include "hosts/server/PostgresConnectionPool.h"

#include <pqxx/pqxx>

#include "hosts/server/DatabaseAddress.h"
#include "hosts/server/StoreError.h"

namespace reversi::server {

struct PostgresConnectionPool::Slot {
    std::unique_ptr<pqxx::connection> connection;
};

PostgresConnectionPool::PostgresConnectionPool(std::string address, int size,
                                               std::function<void(pqxx::connection_base&)> prepare)
    : address_(std::move(address)), prepare_(std::move(prepare)) {
    // A size of 0 or less still makes one slot; with none, acquire would wait forever.
    for (int i = 0; i < std::max(size, 1); ++i) {
        slots_.push_back(std::make_unique<Slot>());
        free_.push_back(slots_.back().get());
    }
}

PostgresConnectionPool::~PostgresConnectionPool() = default;

PostgresConnectionPool::Slot& PostgresConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    Slot* slot = free_.back();
    free_.pop_back();
    return *slot;
}

void PostgresConnectionPool::release(Slot& slot, bool broken) {
    if (broken) {
        slot.connection.reset();
    }
    {
        std::lock_guard lock(mutex_);
        free_.push_back(&slot);
    }
    freed_.notify_one();
}

pqxx::connection_base& PostgresConnectionPool::connectionOf(Slot& slot) {
    if (!slot.connection) {
        auto made = std::make_unique<pqxx::connection>(address_);
        // Prepared before it is kept in the slot: if this throws, the slot stays empty and its
        // next use starts afresh.
        prepare_(*made);
        slot.connection = std::move(made);
    }
    return *slot.connection;
}

void PostgresConnectionPool::run(const std::function<void(pqxx::connection_base&)>& use) {
    Slot& slot = acquire();
    try {
        use(connectionOf(slot));
    } catch (const pqxx::failure& failure) {
        const bool broken = !slot.connection || !slot.connection->is_open() ||
                            dynamic_cast<const pqxx::broken_connection*>(&failure) != nullptr;
        release(slot, broken);
        // libpq's messages name the host and the user, never the password.
        throw StoreError(std::string("PostgreSQL (") + addressForLog(address_) +
                         "): " + failure.what());
    } catch (...) {
        release(slot, !slot.connection || !slot.connection->is_open());
        throw;
    }
    release(slot, false);
}

}  // namespace reversi::server
