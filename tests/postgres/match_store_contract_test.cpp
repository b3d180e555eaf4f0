/*
 * Holds both stores to one contract by running each test once per policy type on a fresh, empty
 * store. The tests write rows through the fixture's helpers or the store itself, then read them
 * back through other calls to see what was really kept. Much of it turns on seq, the number a
 * stored change receives: lists are ordered by it and callers ask for what came after it. Times
 * are plain numbers chosen by the tests, so no test waits for a clock.
 */
#include <gtest/gtest.h>

#include "tests/postgres/MatchStoreFixture.h"

// The rules every match store keeps, run on SQLite and on PostgreSQL.

using reversi::server::ChangeVerdict;
using reversi::server::MatchKind;
using reversi::server::MatchRow;
using reversi::server::MatchState;
using reversi::server::PlayerRow;

namespace {

template <typename Stores>
using MatchStoreContractTest = MatchStoreFixture<Stores>;
using Stores = ::testing::Types<SqliteStores, PostgresStores>;
// Without a name generator: ctest's discovery puts the type's name (<SqliteStores>) in for
// the suite's number, and it reads numbered suites only.
TYPED_TEST_SUITE(MatchStoreContractTest, Stores);

}  // namespace

// The test body is a member of a class template, so inherited members need this-> and static
// helpers need TestFixture:: to be found.
TYPED_TEST(MatchStoreContractTest, KeepsPlayersWithUniqueNameKeys) {
    const PlayerRow ann = this->player("ann");
    EXPECT_EQ(this->store_->playerByTokenHash("hash-ann")->id, ann.id);
    EXPECT_EQ(this->store_->playerById(ann.id)->name, "ann");
    EXPECT_EQ(this->store_->playerByNameKey("ann")->tokenHash, "hash-ann");
    EXPECT_FALSE(this->store_->playerByTokenHash("hash-bob").has_value());

    // Id, shown name and token hash all differ from Ann's; the shared name key "ann" alone must
    // cause the refusal.
    const PlayerRow other{"p-other", "ANN", "ann", "hash-other", 5};
    EXPECT_FALSE(this->store_->createPlayer(other).has_value());
    // The refused insert must neither replace the first player nor leave a second row behind.
    EXPECT_EQ(this->store_->playerByNameKey("ann")->id, ann.id);
    EXPECT_FALSE(this->store_->playerById("p-other").has_value());
}

TYPED_TEST(MatchStoreContractTest, StoresEveryFieldOfAMatchAndItsRecordBytesExactly) {
    this->player("ann");
    this->player("bob");
    MatchRow row;
    row.id = "m1";
    row.kind = MatchKind::link;
    row.state = MatchState::quit;
    row.firstPlayer = "p-ann";
    row.secondPlayer = "p-bob";
    row.invitedPlayer = "p-bob";
    row.code = "ABCDE23456";
    // The length is given because the third byte is zero; without it the string would end after
    // two bytes.
    row.record = std::string("\x09\x54\x00\x08\x77", 5);
    row.endedBy = "p-bob";
    // Too large for 32 bits, and the last three digits show whether the full value survives
    // storage.
    row.created = 1700000000123;
    row.updated = 1700000000456;
    row.firstRemoved = true;
    const MatchRow stored = this->store_->createMatch(row);
    // The row went in without a seq, so a positive one has to come from the store.
    EXPECT_GT(stored.seq, 0);
    EXPECT_EQ(this->store_->currentSeq(), stored.seq);

    const std::optional<MatchRow> read = this->store_->matchById("m1");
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
    // Just one of the two flags was set, so a store that mixes them up is caught.
    EXPECT_FALSE(read->secondRemoved);
    EXPECT_FALSE(this->store_->matchById("m2").has_value());

    // Every kind and state is stored under a name the table takes and read back as itself.
    int n = 0;
    for (MatchKind kind : {MatchKind::invite, MatchKind::link, MatchKind::quick}) {
        for (MatchState state :
             {MatchState::waiting, MatchState::invited, MatchState::running, MatchState::finished,
              MatchState::quit, MatchState::timeUp, MatchState::declined}) {
            // Three kinds times seven states make 21 rows, kind-state-1 to kind-state-21. None has
            // a code, so the store must accept many rows with an empty one.
            const std::string id = "kind-state-" + std::to_string(++n);
            this->match(id, "p-ann", kind, state);
            EXPECT_EQ(this->store_->matchById(id)->kind, kind) << id;
            EXPECT_EQ(this->store_->matchById(id)->state, state) << id;
        }
    }
}

TYPED_TEST(MatchStoreContractTest, ListsAPlayersMatchesAfterASeqInOrderWithoutRemovedOnes) {
    // If the four creations got seqs 1 to 4, the two updates below move "invited" to 5 and
    // "removed" to 6. Ann's list is then mine 1, invited 5, and Bob's is others 3, invited 5,
    // removed 6.
    const MatchRow mine = this->match("mine", "p-ann", MatchKind::quick, MatchState::waiting);
    MatchRow invitation = this->match("invited", "p-bob", MatchKind::invite, MatchState::invited);
    this->match("others", "p-bob", MatchKind::quick, MatchState::waiting);
    MatchRow removed = this->match("removed", "p-ann", MatchKind::invite, MatchState::finished);
    this->store_->updateMatch("invited", [](MatchRow& row) {
        row.invitedPlayer = "p-ann";
        return ChangeVerdict::write;
    });
    this->store_->updateMatch("removed", [](MatchRow& row) {
        row.secondPlayer = "p-bob";
        row.firstRemoved = true;
        return ChangeVerdict::write;
    });

    // The invitation changed last, so it comes after the match made before it.
    EXPECT_EQ(TestFixture::idsOf(this->store_->matchesOf("p-ann", 0)),
              (std::vector<std::string>{"mine", "invited"}));
    // The bound is exclusive: asking after the seq of "mine" leaves "mine" itself out.
    EXPECT_EQ(TestFixture::idsOf(this->store_->matchesOf("p-ann", mine.seq)),
              std::vector<std::string>{"invited"});
    // Removal counts for one side only. The first player's flag hides the match from Ann, while
    // Bob, its second player, still gets it.
    EXPECT_EQ(TestFixture::idsOf(this->store_->matchesOf("p-bob", 0)),
              (std::vector<std::string>{"others", "invited", "removed"}));
    EXPECT_TRUE(this->store_->matchesOf("p-ann", this->store_->currentSeq()).empty());
    EXPECT_TRUE(this->store_->matchesOf("p-nobody", 0).empty());
}

TYPED_TEST(MatchStoreContractTest, AChangeStoresTheRowWithTheNextSeqAndLeaveStoresNothing) {
    const MatchRow made = this->match("m", "p-ann", MatchKind::invite, MatchState::running);
    const std::optional<MatchRow> moved = this->store_->updateMatch(
        "m", [](MatchRow& row) { return TestFixture::append(row, 0x54); });
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(moved->seq, made.seq);
    EXPECT_EQ(this->store_->matchById("m")->record, "\x54");

    // The function spoils its copy of the row before it answers leave, which shows that the
    // verdict decides and not whether the row was altered.
    const std::optional<MatchRow> left = this->store_->updateMatch("m", [](MatchRow& row) {
        row.record = "garbage";
        return ChangeVerdict::leave;
    });
    ASSERT_TRUE(left.has_value());
    // The caller gets the row as stored, not the altered copy.
    EXPECT_EQ(left->record, "\x54");
    EXPECT_EQ(left->seq, moved->seq);
    EXPECT_EQ(this->store_->matchById("m")->record, "\x54");
    // A change that is left must not use up a seq either.
    EXPECT_EQ(this->store_->currentSeq(), moved->seq);

    // A change function that fails leaves the row as it was.
    EXPECT_THROW(this->store_->updateMatch("m",
                                           [](MatchRow& row) -> ChangeVerdict {
                                               row.record = "x";
                                               // The exception has to come out of updateMatch to
                                               // its caller, with the edit above discarded.
                                               throw std::runtime_error("refused");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(this->store_->matchById("m")->record, "\x54");

    // An empty result alone would not show whether the function ran on some made-up row, so the
    // flag records it.
    bool called = false;
    EXPECT_FALSE(this->store_
                     ->updateMatch("none",
                                   [&](MatchRow&) {
                                       called = true;
                                       return ChangeVerdict::write;
                                   })
                     .has_value());
    EXPECT_FALSE(called);
}

TYPED_TEST(MatchStoreContractTest, FindsLinkMatchesByTheirCodeOnly) {
    MatchRow link;
    link.id = "link";
    link.kind = MatchKind::link;
    link.state = MatchState::waiting;
    link.firstPlayer = "p-ann";
    link.code = "ABCDE23456";
    this->store_->createMatch(link);
    this->match("plain", "p-bob", MatchKind::invite, MatchState::invited);

    // Applied to the row found by code just as updateMatch applies a change to the row found by
    // id.
    auto pair = [](MatchRow& row) {
        row.secondPlayer = "p-cid";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    EXPECT_EQ(this->store_->updateMatchByCode("ABCDE23456", pair)->secondPlayer, "p-cid");
    // The matches without a code must never answer to an empty one.
    EXPECT_FALSE(this->store_->updateMatchByCode("", pair).has_value());
    // Codes are compared exactly, so the same letters in lower case find nothing.
    EXPECT_FALSE(this->store_->updateMatchByCode("abcde23456", pair).has_value());
    // Had the empty code matched this row, its second player would now be "p-cid".
    EXPECT_EQ(this->store_->matchById("plain")->secondPlayer, "");
}

TYPED_TEST(MatchStoreContractTest, PairsTheLongestWaitingQuickMatchOfAnotherPlayerOrOpensOne) {
    // For Ann just "newer" and "older" qualify: "annsOwn" is hers, "link" is of another kind and
    // "running" has already begun. "older" is inserted after "newer" but has the earlier time, 200
    // against 300, so the choice cannot rest on insertion order or seq.
    this->match("annsOwn", "p-ann", MatchKind::quick, MatchState::waiting, 100);
    this->match("link", "p-cid", MatchKind::link, MatchState::waiting, 150);
    this->match("newer", "p-bob", MatchKind::quick, MatchState::waiting, 300);
    this->match("older", "p-cid", MatchKind::quick, MatchState::waiting, 200);
    this->match("running", "p-dan", MatchKind::quick, MatchState::running, 50);

    auto pairWithAnn = [](MatchRow& row) {
        row.secondPlayer = "p-ann";
        row.state = MatchState::running;
        return ChangeVerdict::write;
    };
    auto opening = [](const std::string& id, const std::string& first) {
        MatchRow row;
        row.id = id;
        row.kind = MatchKind::quick;
        row.state = MatchState::waiting;
        row.firstPlayer = first;
        row.created = 400;
        row.updated = 400;
        return row;
    };
    // An opening row goes along with each call, but it may be stored only if no match can be
    // paired.
    auto quick = [&](const std::string& player, const std::string& openingId) {
        return this->store_->pairOrOpenQuickMatch(player, pairWithAnn, opening(openingId, player));
    };
    // The first call takes the match from 200 and the second the one from 300. The third finds
    // nothing but Ann's own waiting match and so opens "annsSecond".
    EXPECT_EQ(quick("p-ann", "unused1").id, "older");
    EXPECT_EQ(quick("p-ann", "unused2").id, "newer");
    const MatchRow opened = quick("p-ann", "annsSecond");
    EXPECT_EQ(opened.state, MatchState::waiting);
    EXPECT_EQ(opened.seq, this->store_->currentSeq());
    // Compares whole rows, so the returned row must already carry the seq that was stored.
    EXPECT_EQ(this->store_->matchById("annsSecond"), opened);
    // Ann now has two waiting matches, from 100 and from 400, and Bob must get the earlier one.
    EXPECT_EQ(quick("p-bob", "unused3").id, "annsOwn") << "the oldest of Ann's two";
    for (const char* unused : {"unused1", "unused2", "unused3"}) {
        EXPECT_FALSE(this->store_->matchById(unused).has_value()) << unused;
    }
}

TYPED_TEST(MatchStoreContractTest, ListsRunningMatchesIdleSinceTheCutoffOldestFirst) {
    // match() uses its time for both created and updated, so these numbers are also the times of
    // the last change. With a cutoff of 500 the row at 900 is too recent, and the two at 50 are
    // old enough but not running.
    this->match("recent", "p-ann", MatchKind::invite, MatchState::running, 900);
    this->match("oldest", "p-ann", MatchKind::invite, MatchState::running, 100);
    this->match("old", "p-ann", MatchKind::invite, MatchState::running, 200);
    this->match("endedOld", "p-ann", MatchKind::invite, MatchState::finished, 50);
    this->match("waitingOld", "p-ann", MatchKind::quick, MatchState::waiting, 50);
    EXPECT_EQ(this->store_->staleRunningMatches(500, 10),
              (std::vector<std::string>{"oldest", "old"}));
    // The limit applies after sorting: one result must be the match from 100, not just either of
    // the two.
    EXPECT_EQ(this->store_->staleRunningMatches(500, 1), std::vector<std::string>{"oldest"});
}
