/*
 * Carries match changes committed in PostgreSQL to this server's UpdateHub. The constructor opens
 * the listening connection, reads the highest seq and starts a thread that waits for notices; each
 * valid one goes through Receiver to deliver, which raises lastSeq_ and calls the hub. After a
 * failure the thread drops the link, pauses, connects again and lets catchUp read the rows above
 * lastSeq_. link_ and lastSeq_ have no lock: the constructor is done with them before the thread
 * starts, and from then on the thread alone uses them until it is joined.
 */
#include "hosts/server/PostgresMatchEvents.h"

#include <chrono>
#include <cstdio>
#include <pqxx/pqxx>

#include "hosts/server/DatabaseAddress.h"
#include "hosts/server/PostgresMatchStore.h"
#include "hosts/server/StoreError.h"
#include "hosts/server/UpdateHub.h"

namespace reversi::server {

class PostgresMatchEvents::Receiver : public pqxx::notification_receiver {
  public:
    Receiver(pqxx::connection& connection, PostgresMatchEvents& owner)
        : pqxx::notification_receiver(connection, PostgresMatchStore::changesChannel),
          owner_(owner) {}

    void operator()(const std::string& payload, int) override {
        // "<match id> <seq>"; the ids are the server's own and hold no space.
        const std::size_t space = payload.rfind(' ');
        if (space == std::string::npos || space == 0) {
            std::fprintf(stderr, "PostgreSQL: ignored a change notice without a seq: %s\n",
                         payload.c_str());
            return;
        }
        char* end = nullptr;
        const long long seq = std::strtoll(payload.c_str() + space + 1, &end, 10);
        // No digits, or anything left after them, makes the notice invalid: "ab12 57" gives match
        // ab12 with seq 57, while "ab12 57x" stops at the x and is ignored.
        if (end == payload.c_str() + space + 1 || *end != '\0') {
            std::fprintf(stderr, "PostgreSQL: ignored a change notice with a bad seq: %s\n",
                         payload.c_str());
            return;
        }
        owner_.deliver(payload.substr(0, space), seq);
    }

  private:
    PostgresMatchEvents& owner_;
};

struct PostgresMatchEvents::Link {
    Link(const std::string& address, PostgresMatchEvents& owner)
        : connection(address), receiver(connection, owner) {}
    // Declared before the receiver so that it is built first and destroyed last; the receiver is
    // registered on it for its whole life.
    pqxx::connection connection;
    Receiver receiver;
};

PostgresMatchEvents::PostgresMatchEvents(std::string address, UpdateHub& hub)
    : address_(std::move(address)), hub_(hub) {
    try {
        connect();
        pqxx::nontransaction work(link_->connection);
        lastSeq_ = work.exec1("SELECT coalesce(max(seq), 0) FROM matches")[0].as<std::int64_t>();
    } catch (const pqxx::failure& failure) {
        throw StoreError("PostgreSQL (" + addressForLog(address_) + "): " + failure.what());
    }
    thread_ = std::thread([this] { run(); });
}

PostgresMatchEvents::~PostgresMatchEvents() {
    stopping_ = true;
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PostgresMatchEvents::publish(const std::string&, std::int64_t) {}

void PostgresMatchEvents::connect() {
    link_.reset();
    link_ = std::make_unique<Link>(address_, *this);
    // Named for the operator's view of the database's sessions; the statement also makes sure
    // the receiver's LISTEN is active.
    pqxx::nontransaction(link_->connection).exec("SET application_name = '" +
                                                 std::string(listenerName) + "'");
}

void PostgresMatchEvents::deliver(const std::string& matchId, std::int64_t seq) {
    // A change that comes twice may carry a lower seq than one already handed on; max keeps the
    // mark from falling back.
    lastSeq_ = std::max(lastSeq_, seq);
    hub_.matchChanged(matchId, seq);
}

void PostgresMatchEvents::catchUp() {
    pqxx::nontransaction work(link_->connection);
    // A match that changed three times while the link was down comes once, with its latest seq.
    // The order by seq lets a catch-up that breaks off resume after the last row delivered.
    const pqxx::result missed =
        work.exec_params("SELECT id, seq FROM matches WHERE seq > $1 ORDER BY seq", lastSeq_);
    for (const pqxx::row& row : missed) {
        deliver(row[0].as<std::string>(), row[1].as<std::int64_t>());
    }
}

void PostgresMatchEvents::run() {
    auto pause = std::chrono::milliseconds(200);
    bool lost = false;
    while (!stopping_) {
        try {
            if (!link_) {
                connect();
                // Changes committed while nobody listened; those committed after the LISTEN
                // may come twice, which costs the hub one more read.
                catchUp();
                if (lost) {
                    std::fprintf(stderr, "PostgreSQL: listening for match changes again\n");
                    lost = false;
                }
                pause = std::chrono::milliseconds(200);
            }
            // Wakes at least every 0.2 s to see whether the server is stopping.
            link_->connection.await_notification(0, 200000);
        } catch (const std::exception& failure) {
            if (!lost) {
                std::fprintf(stderr, "PostgreSQL (%s): lost the change notices: %s\n",
                             addressForLog(address_).c_str(), failure.what());
                lost = true;
            }
            // The empty link is what sends the next round through connect and catchUp, also when
            // catchUp itself failed.
            link_.reset();
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
            // Repeated failures wait 200, 400, 800, 1600, 3200 and then 5000 ms each time.
            pause = std::min(pause * 2, std::chrono::milliseconds(5000));
        }
    }
    link_.reset();
}

}  // namespace reversi::server
