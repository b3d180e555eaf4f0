/*
 * Runs the match store against a database file in a temporary folder, with a new store for each
 * test. Rows built by two small helpers go in through the create calls, are changed by callbacks
 * that answer write or leave, and are read back and compared. Much of it turns on seq, one counter
 * for the whole store: a written match takes the next value, and a player's list is filtered and
 * ordered by it. Two tests close the store midway, so that its file can be opened again or altered
 * from outside.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "hosts/server/SqliteMatchStore.h"
#include "hosts/server/StoreError.h"
#include "tests/server/ApiFixture.h"

namespace reversi::server::testing {
namespace {

// The token hash is made from the id, so p1 is found by "hash-p1". Two players given one key still
// differ in id and hash, which leaves the key as the only thing that can clash.
PlayerRow player(const std::string& id, const std::string& key) {
    return PlayerRow{id, key, key, "hash-" + id, 1};
}

// The seq is not set here because the store hands it out: tests read it from the row that
// createMatch returns.
MatchRow match(const std::string& id, const std::string& first, const std::string& second,
               MatchState state, std::int64_t created = 1) {
    MatchRow row;
    row.id = id;
    row.kind = MatchKind::quick;
    row.state = state;
    row.firstPlayer = first;
    row.secondPlayer = second;
    row.created = created;
    row.updated = created;
    return row;
}

class SqliteMatchStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Must stay below dir: members are built in this order and destroyed in reverse, so the store
    // is closed before dir goes.
    std::unique_ptr<SqliteMatchStore> store = std::make_unique<SqliteMatchStore>(dir.path());
};

TEST_F(SqliteMatchStoreTest, ANameKeyIsTakenOnce) {
    EXPECT_TRUE(store->createPlayer(player("p1", "ann")));
    EXPECT_FALSE(store->createPlayer(player("p2", "ann")));
    EXPECT_EQ(store->playerByNameKey("ann")->id, "p1");
    EXPECT_EQ(store->playerByTokenHash("hash-p1")->id, "p1");
    EXPECT_FALSE(store->playerById("p2"));
}

TEST_F(SqliteMatchStoreTest, EveryWriteTakesTheNextSeqAndALeftChangeNone) {
    const MatchRow a = store->createMatch(match("a", "p1", "p2", MatchState::running));
    const MatchRow b = store->createMatch(match("b", "p1", "p3", MatchState::running));
    EXPECT_EQ(a.seq, 1);
    EXPECT_EQ(b.seq, 2);
    // Match a goes from seq 1 to 3, not to 2, because b has taken 2 in between.
    const auto changed = store->updateMatch("a", [](MatchRow& row) {
        // Without the explicit length the string would end before the zero byte.
        row.record = std::string("\x54\x00", 2);  // bytes, a zero included, stay bytes
        return ChangeVerdict::write;
    });
    EXPECT_EQ(changed->seq, 3);
    const auto left = store->updateMatch("b", [](MatchRow& row) {
        row.record = "ignored";
        return ChangeVerdict::leave;
    });
    // What comes back is the stored row, not the copy the callback edited.
    EXPECT_EQ(left->seq, 2);
    EXPECT_EQ(left->record, "");
    EXPECT_EQ(store->currentSeq(), 3);
    EXPECT_EQ(store->matchById("a")->record, std::string("\x54\x00", 2));
    EXPECT_FALSE(store->updateMatch("missing", [](MatchRow&) { return ChangeVerdict::write; }));
}

TEST_F(SqliteMatchStoreTest, APlayersListSkipsRemovedMatchesAndOlderSeqs) {
    store->createMatch(match("a", "p1", "p2", MatchState::finished));
    store->createMatch(match("b", "p2", "p1", MatchState::running));
    MatchRow invited = match("c", "p3", "", MatchState::invited);
    invited.invitedPlayer = "p1";
    store->createMatch(invited);
    // This write moves a from seq 1 to 4, behind b at 2 and c at 3. The flag covers the first
    // player only, so a vanishes for p1 and comes last for p2.
    store->updateMatch("a", [](MatchRow& row) {
        row.firstRemoved = true;
        return ChangeVerdict::write;
    });
    const auto ids = [&](const std::string& playerId, std::int64_t since) {
        std::vector<std::string> list;
        for (const auto& row : store->matchesOf(playerId, since)) {
            list.push_back(row.id);
        }
        return list;
    };
    EXPECT_EQ(ids("p1", 0), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ids("p2", 0), (std::vector<std::string>{"b", "a"})) << "in the order of seq";
    // The bound itself is excluded: b has seq 2 and drops out, c has 3 and stays.
    EXPECT_EQ(ids("p1", 2), (std::vector<std::string>{"c"}));
}

TEST_F(SqliteMatchStoreTest, AQuickPairingThatLeavesTheWaitingMatchOpensItsOwn) {
    const MatchRow waiting = store->createMatch(match("older", "p2", "", MatchState::waiting, 2));
    MatchRow seen;
    const MatchRow opened = store->pairOrOpenQuickMatch(
        "p1",
        [&](MatchRow& row) {
            seen = row;
            row.state = MatchState::running;  // changed, yet left: nothing of it may be stored
            return ChangeVerdict::leave;
        },
        match("own", "p1", "", MatchState::waiting, 3));
    EXPECT_EQ(seen, waiting);
    EXPECT_EQ(opened.id, "own");
    // The waiting match took 1 and the change left alone took none.
    EXPECT_EQ(opened.seq, 2);
    EXPECT_EQ(store->matchById("older"), waiting);
    EXPECT_EQ(store->matchById("own"), opened);
}

TEST_F(SqliteMatchStoreTest, WhatWasCommittedIsThereAfterReopening) {
    store->createPlayer(player("p1", "ann"));
    MatchRow link = match("a", "p1", "", MatchState::waiting);
    link.kind = MatchKind::link;
    link.code = "ABCDEFGHJK";
    store->createMatch(link);
    store.reset();
    store = std::make_unique<SqliteMatchStore>(dir.path());
    EXPECT_EQ(store->playerById("p1")->name, "ann");
    EXPECT_EQ(
        store->updateMatchByCode("ABCDEFGHJK", [](MatchRow&) { return ChangeVerdict::leave; })->id,
        "a");
    // Only the match took a number; creating the player and the left change did not.
    EXPECT_EQ(store->currentSeq(), 1);
}

TEST_F(SqliteMatchStoreTest, AFailedChangeRollsBackAndTheStoreCarriesOn) {
    store->createMatch(match("a", "p1", "p2", MatchState::running));
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    EXPECT_THROW(store->updateMatch("a",
                                    [](MatchRow& row) -> ChangeVerdict {
                                        row.record = "x";
                                        throw std::runtime_error("the change failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(store->matchById("a")->record, "");
    // The failed change used up no number, so the next match follows 1 directly.
    EXPECT_EQ(store->createMatch(match("b", "p1", "p2", MatchState::running)).seq, 2);
}

TEST_F(SqliteMatchStoreTest, AFileOfANewerSchemaIsRefusedUntouched) {
    store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / SqliteMatchStore::fileName).c_str(), &db), SQLITE_OK);
    // SQLite keeps user_version in the file and leaves its meaning to the application.
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(SqliteMatchStore{dir.path()}, StoreError);
}

}  // namespace
}  // namespace reversi::server::testing
