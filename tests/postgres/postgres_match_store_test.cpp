/*
 * Tests how the PostgreSQL store behaves when threads, servers and outside events meet on one
 * database: row locks, the order of seqs and announcements, schema setup and lost connections. A
 * second server is played by another store opened on stores_.address, and plain pqxx connections
 * watch or disturb the database from outside. Threads are steered with promises or joined before
 * their results are read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <pqxx/pqxx>
#include <set>
#include <thread>
#include <vector>

#include "hosts/server/PostgresMatchStore.h"
#include "hosts/server/StoreError.h"
#include "tests/postgres/MatchStoreFixture.h"

using namespace reversi::server;

using PostgresMatchStoreTest = MatchStoreFixture<PostgresStores>;

// A pairing must neither wait for a creator moving in a waiting match nor take that match
// from under the move: it takes the next waiting match.
TEST_F(PostgresMatchStoreTest, APairingPassesOverAWaitingMatchItsCreatorIsMovingIn) {
    // The match from 100 would be the normal choice, so getting the one from 200 shows that the
    // locked row was passed over.
    match("first", "p-cid", MatchKind::quick, MatchState::waiting, 100);
    match("second", "p-dan", MatchKind::quick, MatchState::waiting, 200);
    PostgresMatchStore otherServer(stores_.address, 2);

    // Two signals in opposite directions: holding says that the mover is inside its change,
    // otherDone lets it finish.
    std::promise<void> otherDone;
    std::shared_future<void> otherFinished = otherDone.get_future().share();
    std::promise<void> holding;
    std::thread mover([&] {
        store_->updateMatch("first", [&](MatchRow& row) {
            holding.set_value();
            // Holds the row's lock until the other server has answered (or gives up, so that a
            // blocked other server fails the test instead of hanging it).
            otherFinished.wait_for(std::chrono::seconds(10));
            return append(row, 'a');
        });
    });
    // Without this wait the pairing might run before the row is locked and rightly take "first".
    holding.get_future().wait();
    auto pairWithBob = [](MatchRow& row) {
        row.secondPlayer = "p-bob";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    // Would be stored, and its id "bobs" returned, if the pairing found no match it could take.
    MatchRow opening;
    opening.id = "bobs";
    opening.kind = MatchKind::quick;
    opening.state = MatchState::waiting;
    opening.firstPlayer = "p-bob";
    const auto started = std::chrono::steady_clock::now();
    const MatchRow paired = otherServer.pairOrOpenQuickMatch("p-bob", pairWithBob, opening);
    // The mover lets go after ten seconds at the latest, so a pairing that waited for it takes
    // about ten and one that did not takes far less. Five seconds separates the two.
    const bool blocked = std::chrono::steady_clock::now() - started > std::chrono::seconds(5);
    // Must come before the join, or the join would sit out the mover's full ten seconds.
    otherDone.set_value();
    mover.join();

    EXPECT_FALSE(blocked) << "the pairing waited for the move's lock";
    EXPECT_EQ(paired.id, "second");
    EXPECT_EQ(paired.secondPlayer, "p-bob");
    // The move is kept and the match is still open, so the pairing did not touch it in passing.
    const MatchRow first = *store_->matchById("first");
    EXPECT_EQ(first.record, "a");
    EXPECT_EQ(first.state, MatchState::waiting);
    EXPECT_EQ(first.secondPlayer, "");
}

// Many servers' threads moving in one match at once: each sees the row as the one before it
// left it, so no move is lost and every change has a seq of its own.
TEST_F(PostgresMatchStoreTest, ConcurrentChangesOfOneMatchFromTwoServersLoseNothing) {
    match("m", "p-ann", MatchKind::invite, MatchState::running);
    PostgresMatchStore otherServer(stores_.address, 4);
    constexpr int kThreads = 8;
    constexpr int kChanges = 25;
    std::vector<std::thread> threads;
    // One list per thread, made before the threads start, so they can record their seqs without a
    // lock.
    std::vector<std::vector<std::int64_t>> seqs(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Even threads use the fixture's store and odd ones the other, four on each, so
            // changes compete both within a store and between stores.
            MatchStore& store = t % 2 == 0 ? static_cast<MatchStore&>(*store_) : otherServer;
            for (int i = 0; i < kChanges; ++i) {
                const std::optional<MatchRow> row = store.updateMatch(
                    "m", [t](MatchRow& r) { return append(r, static_cast<char>('a' + t)); });
                seqs[t].push_back(row ? row->seq : -1);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const MatchRow stored = *store_->matchById("m");
    // Eight threads times 25 changes make 200 bytes. Two changes that started from the same old
    // row would overwrite each other and leave fewer.
    EXPECT_EQ(stored.record.size(), static_cast<std::size_t>(kThreads * kChanges));
    std::set<std::int64_t> distinct;
    for (const auto& list : seqs) {
        distinct.insert(list.begin(), list.end());
    }
    // Two changes with the same seq would fall together in the set and leave fewer than 200.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kChanges));
    // The highest seq handed out must be the one on the stored row, so the last change made is the
    // one that stayed.
    EXPECT_EQ(*distinct.rbegin(), stored.seq);
    EXPECT_EQ(store_->currentSeq(), stored.seq);
}

// A listener hears every committed change once, in the order of its seq (so that "everything
// after N" is a sound question), and never a change that stored nothing.
TEST_F(PostgresMatchStoreTest, AnnouncesCommittedChangesInTheOrderOfTheirSeq) {
    constexpr int kMatches = 8;
    constexpr int kChanges = 20;
    for (int m = 0; m < kMatches; ++m) {
        match(numbered(m), "p-ann", MatchKind::invite, MatchState::running);
    }
    // Taken after the matches are made, so every change heard below must have a higher seq.
    const std::int64_t before = store_->currentSeq();

    struct Heard : pqxx::notification_receiver {
        Heard(pqxx::connection_base& c)
            : pqxx::notification_receiver(c, PostgresMatchStore::changesChannel) {}
        void operator()(const std::string& payload, int) override { payloads.push_back(payload); }
        std::vector<std::string> payloads;
    };
    pqxx::connection listening(stores_.address);
    // Must be in place before the writers start, since PostgreSQL does not deliver notifications
    // sent before a session listens.
    Heard heard(listening);
    pqxx::nontransaction(listening).exec("SELECT 1");

    std::vector<std::thread> threads;
    // Each thread changes a match of its own, so no row lock puts them in order; the order across
    // matches has to come from the store.
    for (int m = 0; m < kMatches; ++m) {
        threads.emplace_back([&, m] {
            for (int i = 0; i < kChanges; ++i) {
                store_->updateMatch(numbered(m), [](MatchRow& row) { return append(row, 0x54); });
            }
        });
    }
    // Sent among the real changes: announcing it would make 161 payloads instead of 160.
    store_->updateMatch("m0", [](MatchRow&) { return ChangeVerdict::leave; });
    for (std::thread& thread : threads) {
        thread.join();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Payloads are delivered inside await_notification on this thread, so the list needs no lock.
    // The deadline turns a lost announcement into a failed count instead of an endless loop.
    while (heard.payloads.size() < static_cast<std::size_t>(kMatches * kChanges) &&
           std::chrono::steady_clock::now() < deadline) {
        listening.await_notification(0, 100000);
    }
    // One more tenth of a second after the count is reached, so that a surplus announcement is
    // noticed.
    listening.await_notification(0, 100000);

    ASSERT_EQ(heard.payloads.size(), static_cast<std::size_t>(kMatches * kChanges));
    std::int64_t last = before;
    for (const std::string& payload : heard.payloads) {
        // A payload is the match id, a space and the seq: "m3 17" splits into "m3" and 17.
        // Searching from the end finds the right space even if an id held one.
        const std::size_t space = payload.rfind(' ');
        ASSERT_NE(space, std::string::npos) << payload;
        const std::int64_t seq = std::stoll(payload.substr(space + 1));
        // Strictly greater, so a repeated announcement fails as well as one out of order.
        EXPECT_GT(seq, last) << "heard " << payload << " after seq " << last;
        last = seq;
        EXPECT_EQ(store_->matchById(payload.substr(0, space))->id, payload.substr(0, space));
    }
    EXPECT_EQ(last, store_->currentSeq());
}

TEST_F(PostgresMatchStoreTest, ServersStartingTogetherMakeTheSchemaOnce) {
    // The fixture's store has already set up its own database, so this race needs another one that
    // is still empty.
    const std::string fresh = PostgresForTests::get().freshDatabase();
    std::vector<std::future<bool>> opened;
    for (int i = 0; i < 4; ++i) {
        opened.push_back(std::async(std::launch::async, [&] {
            PostgresMatchStore store(fresh, 1);
            return store.healthy();
        }));
    }
    for (auto& result : opened) {
        // get() throws again whatever a constructor threw in its thread, so a failed setup does
        // not go unseen.
        EXPECT_TRUE(result.get());
    }
    // Opening it again keeps what it holds.
    {
        PostgresMatchStore first(fresh, 1);
        first.createPlayer({"p1", "Ann", "ann", "h1", 1});
    }
    PostgresMatchStore again(fresh, 1);
    EXPECT_TRUE(again.playerById("p1").has_value());
}

TEST_F(PostgresMatchStoreTest, RefusesADatabaseOfANewerSchemaWithoutTouchingIt) {
    {
        // The fixture's store has made the schema table already, so raising its version is enough
        // to imitate a newer server.
        pqxx::connection connection(stores_.address);
        pqxx::work work(connection);
        work.exec0("UPDATE reversi_schema SET version = 99");
        // Without the commit pqxx would roll the update back and the store would see its own
        // version.
        work.commit();
    }
    try {
        PostgresMatchStore newer(stores_.address, 1);
        FAIL() << "a newer schema was taken";
    } catch (const StoreError& error) {
        // The message has to name the version that was found.
        EXPECT_NE(std::string(error.what()).find("99"), std::string::npos) << error.what();
    }
    pqxx::connection connection(stores_.address);
    pqxx::work work(connection);
    // The version must still be 99 after the refusal, and exec1 also insists on exactly one row.
    EXPECT_EQ(work.exec1("SELECT version FROM reversi_schema")[0].as<int>(), 99);
}

TEST_F(PostgresMatchStoreTest, FailsWithoutThePasswordInTheMessageWhenTheDatabaseIsMissing) {
    std::string missing = stores_.address;
    // Replaces what follows the last slash, so server, user and password stay right and only the
    // database is missing.
    missing.replace(missing.rfind('/') + 1, std::string::npos, "no_such_database");
    const std::string password =
        missing.substr(missing.find(':', 13) + 1, missing.find('@') - missing.find(':', 13) - 1);
    try {
        PostgresMatchStore store(missing, 1);
        FAIL() << "opened a database that does not exist";
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.find(password), std::string::npos) << message;
        EXPECT_NE(message.find("no_such_database"), std::string::npos) << message;
    }
}

// A database restart (here: every connection of the store cut) fails the calls in flight and
// the store carries on with new connections.
TEST_F(PostgresMatchStoreTest, ReconnectsAfterItsConnectionsAreCut) {
    match("m", "p-ann", MatchKind::invite, MatchState::running);
    ASSERT_TRUE(store_->healthy());
    {
        // This connection is in the same database, so the query leaves out its own backend to
        // avoid ending itself.
        pqxx::connection admin(stores_.address);
        pqxx::nontransaction work(admin);
        work.exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
            "current_database() AND pid <> pg_backend_pid()");
    }
    int failures = 0;
    std::optional<MatchRow> read;
    // The pool holds four connections and all are cut. Each failed call may use up one of them, so
    // eight attempts are enough to reach a new one.
    for (int attempt = 0; attempt < 8 && !read; ++attempt) {
        try {
            read = store_->matchById("m");
        } catch (const StoreError&) {
            ++failures;
        }
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_LE(failures, 4);  // at most one failure per pooled connection
    EXPECT_TRUE(store_->healthy());
}
