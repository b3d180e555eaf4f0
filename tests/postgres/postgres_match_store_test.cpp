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
#include "tests/postgres/support/PostgresForTests.h"

using namespace reversi::server;

namespace {

class PostgresMatchStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PostgresForTests& postgres = PostgresForTests::get();
        if (!postgres.skipReason.empty()) {
            GTEST_SKIP() << postgres.skipReason;
        }
        ASSERT_NE(postgres.cluster, nullptr) << postgres.error;
        address_ = postgres.freshDatabase();
        store_ = std::make_unique<PostgresMatchStore>(address_, 4);
    }

    PlayerRow player(const std::string& name) {
        PlayerRow row{"p-" + name, name, name, "hash-" + name, 1000};
        EXPECT_TRUE(store_->createPlayer(row).has_value());
        return row;
    }

    MatchRow match(const std::string& id, const std::string& first, MatchKind kind,
                   MatchState state, std::int64_t created = 2000) {
        MatchRow row;
        row.id = id;
        row.kind = kind;
        row.state = state;
        row.firstPlayer = first;
        row.created = created;
        row.updated = created;
        return store_->createMatch(row);
    }

    static ChangeVerdict append(MatchRow& row, char byte) {
        row.record.push_back(byte);
        return ChangeVerdict::write;
    }

    std::string address_;
    std::unique_ptr<PostgresMatchStore> store_;
};

std::string numbered(int n) {
    std::string name = "m";
    name += std::to_string(n);
    return name;
}

std::vector<std::string> idsOf(const std::vector<MatchRow>& rows) {
    std::vector<std::string> ids;
    for (const MatchRow& row : rows) {
        ids.push_back(row.id);
    }
    return ids;
}

}  // namespace

TEST_F(PostgresMatchStoreTest, KeepsPlayersWithUniqueNameKeys) {
    const PlayerRow ann = player("ann");
    EXPECT_EQ(store_->playerByTokenHash("hash-ann")->id, ann.id);
    EXPECT_EQ(store_->playerById(ann.id)->name, "ann");
    EXPECT_EQ(store_->playerByNameKey("ann")->tokenHash, "hash-ann");
    EXPECT_FALSE(store_->playerByTokenHash("hash-bob").has_value());

    const PlayerRow other{"p-other", "ANN", "ann", "hash-other", 5};
    EXPECT_FALSE(store_->createPlayer(other).has_value());
    EXPECT_EQ(store_->playerByNameKey("ann")->id, ann.id);
    EXPECT_FALSE(store_->playerById("p-other").has_value());
}

TEST_F(PostgresMatchStoreTest, StoresEveryFieldOfAMatchAndItsRecordBytesExactly) {
    player("ann");
    player("bob");
    MatchRow row;
    row.id = "m1";
    row.kind = MatchKind::link;
    row.state = MatchState::quit;
    row.firstPlayer = "p-ann";
    row.secondPlayer = "p-bob";
    row.invitedPlayer = "p-bob";
    row.code = "ABCDE23456";
    row.record = std::string("\x09\x54\x00\x08\x77", 5);
    row.endedBy = "p-bob";
    row.created = 1700000000123;
    row.updated = 1700000000456;
    row.firstRemoved = true;
    const MatchRow stored = store_->createMatch(row);
    EXPECT_GT(stored.seq, 0);
    EXPECT_EQ(store_->currentSeq(), stored.seq);

    const std::optional<MatchRow> read = store_->matchById("m1");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->kind, MatchKind::link);
    EXPECT_EQ(read->state, MatchState::quit);
    EXPECT_EQ(read->firstPlayer, "p-ann");
    EXPECT_EQ(read->secondPlayer, "p-bob");
    EXPECT_EQ(read->invitedPlayer, "p-bob");
    EXPECT_EQ(read->code, "ABCDE23456");
    EXPECT_EQ(read->record, row.record);
    EXPECT_EQ(read->endedBy, "p-bob");
    EXPECT_EQ(read->seq, stored.seq);
    EXPECT_EQ(read->created, 1700000000123);
    EXPECT_EQ(read->updated, 1700000000456);
    EXPECT_TRUE(read->firstRemoved);
    EXPECT_FALSE(read->secondRemoved);
    EXPECT_FALSE(store_->matchById("m2").has_value());

    // Every kind and state is stored under a name the table takes and read back as itself.
    int n = 0;
    for (MatchKind kind : {MatchKind::invite, MatchKind::link, MatchKind::quick}) {
        for (MatchState state : {MatchState::waiting, MatchState::invited, MatchState::running,
                                 MatchState::finished, MatchState::quit, MatchState::timeUp,
                                 MatchState::declined}) {
            const std::string id = "kind-state-" + std::to_string(++n);
            match(id, "p-ann", kind, state);
            EXPECT_EQ(store_->matchById(id)->kind, kind) << id;
            EXPECT_EQ(store_->matchById(id)->state, state) << id;
        }
    }
}

TEST_F(PostgresMatchStoreTest, ListsAPlayersMatchesAfterASeqInOrderWithoutRemovedOnes) {
    const MatchRow mine = match("mine", "p-ann", MatchKind::quick, MatchState::waiting);
    MatchRow invitation = match("invited", "p-bob", MatchKind::invite, MatchState::invited);
    match("others", "p-bob", MatchKind::quick, MatchState::waiting);
    MatchRow removed = match("removed", "p-ann", MatchKind::invite, MatchState::finished);
    store_->updateMatch("invited", [](MatchRow& row) {
        row.invitedPlayer = "p-ann";
        return ChangeVerdict::write;
    });
    store_->updateMatch("removed", [](MatchRow& row) {
        row.secondPlayer = "p-bob";
        row.firstRemoved = true;
        return ChangeVerdict::write;
    });

    // The invitation changed last, so it comes after the match made before it.
    EXPECT_EQ(idsOf(store_->matchesOf("p-ann", 0)), (std::vector<std::string>{"mine", "invited"}));
    EXPECT_EQ(idsOf(store_->matchesOf("p-ann", mine.seq)), std::vector<std::string>{"invited"});
    EXPECT_EQ(idsOf(store_->matchesOf("p-bob", 0)),
              (std::vector<std::string>{"others", "invited", "removed"}));
    EXPECT_TRUE(store_->matchesOf("p-ann", store_->currentSeq()).empty());
    EXPECT_TRUE(store_->matchesOf("p-nobody", 0).empty());
}

TEST_F(PostgresMatchStoreTest, AChangeStoresTheRowWithTheNextSeqAndLeaveStoresNothing) {
    const MatchRow made = match("m", "p-ann", MatchKind::invite, MatchState::running);
    const std::optional<MatchRow> moved =
        store_->updateMatch("m", [](MatchRow& row) { return append(row, 0x54); });
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(moved->seq, made.seq);
    EXPECT_EQ(store_->matchById("m")->record, "\x54");

    const std::optional<MatchRow> left = store_->updateMatch("m", [](MatchRow& row) {
        row.record = "garbage";
        return ChangeVerdict::leave;
    });
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->record, "\x54");
    EXPECT_EQ(left->seq, moved->seq);
    EXPECT_EQ(store_->matchById("m")->record, "\x54");
    EXPECT_EQ(store_->currentSeq(), moved->seq);

    // A change function that fails leaves the row as it was.
    EXPECT_THROW(store_->updateMatch("m",
                                     [](MatchRow& row) -> ChangeVerdict {
                                         row.record = "x";
                                         throw std::runtime_error("refused");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(store_->matchById("m")->record, "\x54");

    bool called = false;
    EXPECT_FALSE(store_->updateMatch("none", [&](MatchRow&) {
                           called = true;
                           return ChangeVerdict::write;
                       }).has_value());
    EXPECT_FALSE(called);
}

TEST_F(PostgresMatchStoreTest, FindsLinkMatchesByTheirCodeOnly) {
    MatchRow link;
    link.id = "link";
    link.kind = MatchKind::link;
    link.state = MatchState::waiting;
    link.firstPlayer = "p-ann";
    link.code = "ABCDE23456";
    store_->createMatch(link);
    match("plain", "p-bob", MatchKind::invite, MatchState::invited);

    auto pair = [](MatchRow& row) {
        row.secondPlayer = "p-cid";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    EXPECT_EQ(store_->updateMatchByCode("ABCDE23456", pair)->secondPlayer, "p-cid");
    // The matches without a code must never answer to an empty one.
    EXPECT_FALSE(store_->updateMatchByCode("", pair).has_value());
    EXPECT_FALSE(store_->updateMatchByCode("abcde23456", pair).has_value());
    EXPECT_EQ(store_->matchById("plain")->secondPlayer, "");
}

TEST_F(PostgresMatchStoreTest, PairsTheLongestWaitingQuickMatchOfAnotherPlayer) {
    match("annsOwn", "p-ann", MatchKind::quick, MatchState::waiting, 100);
    match("link", "p-cid", MatchKind::link, MatchState::waiting, 150);
    match("newer", "p-bob", MatchKind::quick, MatchState::waiting, 300);
    match("older", "p-cid", MatchKind::quick, MatchState::waiting, 200);
    match("running", "p-dan", MatchKind::quick, MatchState::running, 50);

    auto pairWithAnn = [](MatchRow& row) {
        row.secondPlayer = "p-ann";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    EXPECT_EQ(store_->updateOldestWaitingQuick("p-ann", pairWithAnn)->id, "older");
    EXPECT_EQ(store_->updateOldestWaitingQuick("p-ann", pairWithAnn)->id, "newer");
    EXPECT_FALSE(store_->updateOldestWaitingQuick("p-ann", pairWithAnn).has_value());
    EXPECT_EQ(store_->updateOldestWaitingQuick("p-bob", pairWithAnn)->id, "annsOwn");
}

// Two servers pairing at once: the second must not wait for the first's match, nor take it.
TEST_F(PostgresMatchStoreTest, TwoServersPairingAtOnceTakeDifferentMatches) {
    match("first", "p-cid", MatchKind::quick, MatchState::waiting, 100);
    PostgresMatchStore otherServer(address_, 2);

    std::promise<void> otherDone;
    std::shared_future<void> otherFinished = otherDone.get_future().share();
    std::optional<MatchRow> otherPairing;
    std::thread holder;
    std::optional<MatchRow> held;
    std::promise<void> holding;
    holder = std::thread([&] {
        held = store_->updateOldestWaitingQuick("p-ann", [&](MatchRow& row) {
            row.secondPlayer = "p-ann";
            row.state = MatchState::running;
            holding.set_value();
            // Holds the row's lock until the other server has answered (or gives up, so that a
            // blocked other server fails the test instead of hanging it).
            otherFinished.wait_for(std::chrono::seconds(10));
            return ChangeVerdict::write;
        });
    });
    holding.get_future().wait();
    auto pairWithBob = [](MatchRow& row) {
        row.secondPlayer = "p-bob";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    const auto started = std::chrono::steady_clock::now();
    otherPairing = otherServer.updateOldestWaitingQuick("p-bob", pairWithBob);
    const bool blocked = std::chrono::steady_clock::now() - started > std::chrono::seconds(5);
    otherDone.set_value();
    holder.join();

    EXPECT_FALSE(blocked) << "the second pairing waited for the first one's lock";
    EXPECT_FALSE(otherPairing.has_value());
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(store_->matchById("first")->secondPlayer, "p-ann");

    match("second", "p-cid", MatchKind::quick, MatchState::waiting, 200);
    EXPECT_EQ(otherServer.updateOldestWaitingQuick("p-bob", pairWithBob)->id, "second");
}

// Many servers' threads moving in one match at once: each sees the row as the one before it
// left it, so no move is lost and every change has a seq of its own.
TEST_F(PostgresMatchStoreTest, ConcurrentChangesOfOneMatchFromTwoServersLoseNothing) {
    match("m", "p-ann", MatchKind::invite, MatchState::running);
    PostgresMatchStore otherServer(address_, 4);
    constexpr int kThreads = 8;
    constexpr int kChanges = 25;
    std::vector<std::thread> threads;
    std::vector<std::vector<std::int64_t>> seqs(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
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
    EXPECT_EQ(stored.record.size(), static_cast<std::size_t>(kThreads * kChanges));
    std::set<std::int64_t> distinct;
    for (const auto& list : seqs) {
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kChanges));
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
    const std::int64_t before = store_->currentSeq();

    struct Heard : pqxx::notification_receiver {
        Heard(pqxx::connection_base& c) : pqxx::notification_receiver(c, PostgresMatchStore::changesChannel) {}
        void operator()(const std::string& payload, int) override { payloads.push_back(payload); }
        std::vector<std::string> payloads;
    };
    pqxx::connection listening(address_);
    Heard heard(listening);
    pqxx::nontransaction(listening).exec("SELECT 1");

    std::vector<std::thread> threads;
    for (int m = 0; m < kMatches; ++m) {
        threads.emplace_back([&, m] {
            for (int i = 0; i < kChanges; ++i) {
                store_->updateMatch(numbered(m),
                                    [](MatchRow& row) { return append(row, 0x54); });
            }
        });
    }
    store_->updateMatch("m0", [](MatchRow&) { return ChangeVerdict::leave; });
    for (std::thread& thread : threads) {
        thread.join();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heard.payloads.size() < static_cast<std::size_t>(kMatches * kChanges) &&
           std::chrono::steady_clock::now() < deadline) {
        listening.await_notification(0, 100000);
    }
    listening.await_notification(0, 100000);

    ASSERT_EQ(heard.payloads.size(), static_cast<std::size_t>(kMatches * kChanges));
    std::int64_t last = before;
    for (const std::string& payload : heard.payloads) {
        const std::size_t space = payload.rfind(' ');
        ASSERT_NE(space, std::string::npos) << payload;
        const std::int64_t seq = std::stoll(payload.substr(space + 1));
        EXPECT_GT(seq, last) << "heard " << payload << " after seq " << last;
        last = seq;
        EXPECT_EQ(store_->matchById(payload.substr(0, space))->id, payload.substr(0, space));
    }
    EXPECT_EQ(last, store_->currentSeq());
}

TEST_F(PostgresMatchStoreTest, ServersStartingTogetherMakeTheSchemaOnce) {
    const std::string fresh = PostgresForTests::get().freshDatabase();
    std::vector<std::future<bool>> opened;
    for (int i = 0; i < 4; ++i) {
        opened.push_back(std::async(std::launch::async, [&] {
            PostgresMatchStore store(fresh, 1);
            return store.healthy();
        }));
    }
    for (auto& result : opened) {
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
        pqxx::connection connection(address_);
        pqxx::work work(connection);
        work.exec0("UPDATE reversi_schema SET version = 99");
        work.commit();
    }
    try {
        PostgresMatchStore newer(address_, 1);
        FAIL() << "a newer schema was taken";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("99"), std::string::npos) << error.what();
    }
    pqxx::connection connection(address_);
    pqxx::work work(connection);
    EXPECT_EQ(work.exec1("SELECT version FROM reversi_schema")[0].as<int>(), 99);
}

TEST_F(PostgresMatchStoreTest, FailsWithoutThePasswordInTheMessageWhenTheDatabaseIsMissing) {
    std::string missing = address_;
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
        pqxx::connection admin(address_);
        pqxx::nontransaction work(admin);
        work.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                  "current_database() AND pid <> pg_backend_pid()");
    }
    int failures = 0;
    std::optional<MatchRow> read;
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

TEST_F(PostgresMatchStoreTest, ListsRunningMatchesIdleSinceTheCutoffOldestFirst) {
    match("recent", "p-ann", MatchKind::invite, MatchState::running, 900);
    match("oldest", "p-ann", MatchKind::invite, MatchState::running, 100);
    match("old", "p-ann", MatchKind::invite, MatchState::running, 200);
    match("endedOld", "p-ann", MatchKind::invite, MatchState::finished, 50);
    match("waitingOld", "p-ann", MatchKind::quick, MatchState::waiting, 50);
    EXPECT_EQ(store_->staleRunningMatches(500, 10), (std::vector<std::string>{"oldest", "old"}));
    EXPECT_EQ(store_->staleRunningMatches(500, 1), std::vector<std::string>{"oldest"});
}
