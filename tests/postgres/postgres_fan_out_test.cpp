/*
 * Runs two server instances in one process on one shared database and checks that a change made
 * through one reaches a player subscribed at the other. A request goes through Instance::call into
 * that instance's API and store; the other instance learns of it through the database, and its hub
 * hands the push to the player's Socket. The test thread then waits on that Socket for the state
 * it expects. Each instance has its own hub, so a push across them cannot take a shortcut through
 * memory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <set>
#include <thread>

#include "hosts/server/MatchApi.h"
#include "hosts/server/PostgresMatchEvents.h"
#include "hosts/server/PostgresStorage.h"
#include "hosts/server/UpdateHub.h"
#include "tests/postgres/support/NextMove.h"
#include "tests/postgres/support/PostgresForTests.h"

using namespace reversi::server;
using nlohmann::json;

namespace {

// What one player's update socket received.
class Socket : public UpdateSubscriber {
  public:
    // Pushes can arrive while the test thread waits in matchWithMoves, so the list is guarded and
    // each arrival wakes the waiter.
    void send(std::string text) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(json::parse(text));
        arrived_.notify_all();
    }

    // The last push of that match once it shows the wanted record length (nothing after 20 s).
    std::optional<json> matchWithMoves(const std::string& id, std::size_t moves) {
        std::unique_lock lock(mutex_);
        std::optional<json> found;
        // The condition is checked before the first wait and the list is never emptied, so a push
        // that came before this call counts too. If several fit, the latest wins.
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const json& message : messages_) {
                if (message["type"] == "match" && message["match"]["id"] == id &&
                    message["match"]["moveCount"] == moves) {
                    found = message["match"];
                }
            }
            return found.has_value();
        });
        return found;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<json> messages_;
};

// One server as the program builds it, without its sockets: storage, hub and API.
struct Instance {
    // Members are built in the order they are declared: the hub, then the storage that needs it,
    // then the API that needs the storage. Changing that order would pass on objects that do not
    // exist yet.
    explicit Instance(const std::string& address)
        : storage(openPostgresStorage(address, hub, 4)),
          api(
              *storage.store, *storage.events, [](const std::string&) {}, MatchApi::systemClock,
              ApiLimits{0, 0}) {
        // The hub exists before the API it reads from, so this link can be made only once both are
        // built.
        hub.setReader(api.hubReader());
    }
    // The listener reads announced changes through the API: it stops first, as the program's.
    ~Instance() { storage.events.reset(); }

    // An expected status of 0 turns the status check off. A wrong status is recorded without
    // stopping, and the body is parsed either way, so it must be JSON. The body argument is sent
    // with POST only.
    json call(const std::string& method, const std::string& target, const std::string& token,
              const json& body = json::object(), int expected = 0) {
        const ApiResponse response =
            api.handle({method, target, token.empty() ? "" : "Bearer " + token,
                        method == "POST" ? body.dump() : "", "127.0.0.1"});
        if (expected != 0) {
            EXPECT_EQ(response.status, expected) << target << ": " << response.body;
        }
        return json::parse(response.body);
    }

    UpdateHub hub;
    Storage storage;
    MatchApi api;
};

struct Player {
    std::string id;
    std::string token;
    std::shared_ptr<Socket> socket = std::make_shared<Socket>();
};

// Registering needs no token, since the answer hands one out. The subscription is made on this
// instance alone, before the player is returned, so pushes from later steps find the socket in
// place.
Player registerOn(Instance& instance, const std::string& name) {
    const json answer = instance.call("POST", "/api/v1/players", "", {{"name", name}}, 201);
    Player player{answer["player"]["id"], answer["token"]};
    instance.hub.subscribe(player.id, player.socket);
    return player;
}

// Turns two hex digits at a time into one byte: "0954" gives the bytes 0x09 and 0x54. A lone digit
// at the end is ignored.
std::string recordOf(const json& match) {
    std::string record;
    const std::string hex = match["record"];
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        record.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return record;
}

class PostgresFanOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PostgresForTests& postgres = PostgresForTests::get();
        if (!postgres.skipReason.empty()) {
            GTEST_SKIP() << postgres.skipReason;
        }
        ASSERT_NE(postgres.cluster, nullptr) << postgres.error;
        address_ = postgres.freshDatabase();
        first_ = std::make_unique<Instance>(address_);
        // Same address, separate object: the two have nothing in common but the database.
        second_ = std::make_unique<Instance>(address_);
    }

    std::string address_;
    std::unique_ptr<Instance> first_;
    std::unique_ptr<Instance> second_;
};

}  // namespace

// Ann is connected to one server and Bob to the other; every move of either reaches the other.
TEST_F(PostgresFanOutTest, PlayersOnTwoServersPlayAWholeMatchThroughPushes) {
    Player ann = registerOn(*first_, "Ann");
    Player bob = registerOn(*second_, "Bob");

    const json invitation =
        first_->call("POST", "/api/v1/matches/invite", ann.token, {{"name", "Bob"}}, 201);
    const std::string id = invitation["id"];
    // Ann named Bob through the first server, and his socket hangs on the second, so this push
    // already has to cross over.
    const std::optional<json> invited = bob.socket->matchWithMoves(id, 0);
    ASSERT_TRUE(invited.has_value());
    EXPECT_EQ((*invited)["outcome"], 7);
    second_->call("POST", "/api/v1/matches/" + id + "/accept", bob.token, json::object(), 200);
    ASSERT_TRUE(ann.socket->matchWithMoves(id, 0).has_value());

    std::string record;
    // The loop plays whatever legal byte comes next and stops when there is none, which is the end
    // of the match.
    while (const std::optional<unsigned char> byte = nextLegalByte(record)) {
        // Each byte changes the side to move: at length 0 Ann moves on the first server, at length
        // 1 Bob moves on the second.
        const bool annMoves = record.size() % 2 == 0;
        Instance& server = annMoves ? *first_ : *second_;
        // The number sent is the count of moves already made, so the first move goes out as 0 and
        // is pushed back as a record of length 1.
        const json moved = server.call("POST", "/api/v1/matches/" + id + "/moves",
                                       annMoves ? ann.token : bob.token,
                                       {{"number", record.size()}, {"move", *byte}}, 200);
        // Extended only after the request, because the number above needs the old length and the
        // push below is compared with the new one.
        record.push_back(static_cast<char>(*byte));
        // The opponent, on the other server, is told of the move.
        const std::optional<json> pushed =
            (annMoves ? bob : ann).socket->matchWithMoves(id, record.size());
        // Waiting for each push keeps the servers in step: the next mover's server has delivered
        // this move before it gets a request for the following one.
        ASSERT_TRUE(pushed.has_value()) << "no push of move " << record.size();
        EXPECT_EQ(recordOf(*pushed), record);
        if (!(*pushed)["ended"].get<bool>()) {
            EXPECT_TRUE((*pushed)["yourTurn"].get<bool>() || nextLegalByte(record) == 0x09);
        }
    }
    // Without a lower bound, a loop that stopped after a few bytes would pass as a whole match.
    ASSERT_GE(record.size(), 58u);
    // The last turn of the loop waited for one player only; the one who made the final move must
    // be told of the end as well.
    const std::optional<json> annEnd = ann.socket->matchWithMoves(id, record.size());
    const std::optional<json> bobEnd = bob.socket->matchWithMoves(id, record.size());
    ASSERT_TRUE(annEnd && bobEnd);
    EXPECT_TRUE((*annEnd)["ended"].get<bool>());
    EXPECT_TRUE((*bobEnd)["ended"].get<bool>());
    const int annOutcome = (*annEnd)["outcome"];
    const int bobOutcome = (*bobEnd)["outcome"];
    // Outcomes are told from each player's side: a 2 for one goes with a 3 for the other, while a
    // 4 is shared by both.
    EXPECT_TRUE((annOutcome == 2 && bobOutcome == 3) || (annOutcome == 3 && bobOutcome == 2) ||
                (annOutcome == 4 && bobOutcome == 4))
        << annOutcome << " " << bobOutcome;
}

// The server's listening connection is cut (a database restart, a proxy's idle timeout); a
// change made before it listens again still reaches the player connected to it.
TEST_F(PostgresFanOutTest, AServerThatLostItsListeningConnectionStillPushesWhatItMissed) {
    Player ann = registerOn(*first_, "Ann");
    Player bob = registerOn(*second_, "Bob");
    const json invitation =
        first_->call("POST", "/api/v1/matches/invite", ann.token, {{"name", "Bob"}}, 201);
    const std::string id = invitation["id"];
    second_->call("POST", "/api/v1/matches/" + id + "/accept", bob.token, json::object(), 200);
    // Everything Bob has so far shows no moves, so a later push with one move can only come from
    // after the cut.
    ASSERT_TRUE(bob.socket->matchWithMoves(id, 0).has_value());

    {
        pqxx::connection admin(address_);
        pqxx::nontransaction work(admin);
        // pg_stat_activity lists the whole cluster, so the database name keeps other databases
        // out. The application name picks the listening connections alone and spares the ones the
        // stores use for their queries.
        const pqxx::result cut = work.exec_params(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
            "current_database() AND application_name = $1",
            PostgresMatchEvents::listenerName);
        ASSERT_EQ(cut.size(), 2u);  // one listener per server
    }
    const unsigned char byte = *nextLegalByte("");
    // PostgreSQL does not keep notifications for a session that is not listening. If the second
    // server is still reconnecting now, the push can arrive only if it asks for the changes it
    // missed.
    first_->call("POST", "/api/v1/matches/" + id + "/moves", ann.token,
                 {{"number", 0}, {"move", byte}}, 200);
    const std::optional<json> pushed = bob.socket->matchWithMoves(id, 1);
    ASSERT_TRUE(pushed.has_value()) << "the move made while the server did not listen was lost";
    EXPECT_EQ(recordOf(*pushed), std::string(1, static_cast<char>(byte)));
}

// Newcomers asking both servers for a quick match at once: the waiting match is paired with
// exactly one of them, and no one ends up in two matches.
TEST_F(PostgresFanOutTest, QuickMatchesAskedOfBothServersAtOncePairTheWaitingMatchOnce) {
    constexpr int kNewcomers = 12;
    const Player waiting = registerOn(*first_, "Waiting");
    const json waitingMatch =
        first_->call("POST", "/api/v1/matches/quick", waiting.token, json::object(), 201);
    ASSERT_TRUE(waitingMatch["opponent"].is_null());
    std::vector<Player> newcomers;
    for (int i = 0; i < kNewcomers; ++i) {
        // Even newcomers go to the first server and odd ones to the second. All are registered
        // before a thread starts, so the threads only read this list.
        newcomers.push_back(registerOn(i % 2 == 0 ? *first_ : *second_, "New" + std::to_string(i)));
    }
    // Sized in advance so that each thread writes to an element of its own and no lock is needed.
    std::vector<json> answers(kNewcomers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kNewcomers; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is shared
        // by reference and outlives the joined threads.
        threads.emplace_back([&, i] {
            answers[i] =
                (i % 2 == 0 ? *first_ : *second_)
                    .call("POST", "/api/v1/matches/quick", newcomers[i].token, json::object(), 201);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    // Counts how many newcomers were answered with each match id.
    std::map<std::string, int> takers;
    for (const json& answer : answers) {
        ++takers[answer["id"].get<std::string>()];
    }
    // A missing id reads as 0, so both a match no one took and one taken twice fail here.
    EXPECT_EQ(takers[waitingMatch["id"].get<std::string>()], 1);

    for (const auto& [id, count] : takers) {
        // A newcomer's own new match may be taken by a later newcomer, never by two.
        EXPECT_LE(count, 2) << id;
    }

    for (int i = 0; i < kNewcomers; ++i) {
        // Asks the second server about every newcomer, including those of the first, because the
        // lists come from the shared database.
        const json listed =
            second_->call("GET", "/api/v1/matches", newcomers[i].token, json::object(), 200);
        EXPECT_EQ(listed["matches"].size(), 1u) << "newcomer " << i;
    }
}
