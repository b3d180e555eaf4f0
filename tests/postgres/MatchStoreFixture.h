/*
 * Runs the same test bodies against two match stores by giving the fixture a policy type that
 * knows how to open its own kind. SetUp asks the policy for a store and then skips, fails or goes
 * on, and the helpers write their rows through that store. The policy is declared before the
 * store, so the store is destroyed first and its folder is deleted only afterwards.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hosts/server/PostgresMatchStore.h"
#include "hosts/server/SqliteMatchStore.h"
#include "tests/postgres/support/PostgresForTests.h"

// Where a store test gets a fresh, empty store of its kind.
struct SqliteStores {
    using Store = reversi::server::SqliteMatchStore;
    static constexpr const char* name = "Sqlite";

    std::unique_ptr<Store> open(std::string&, std::string& error) {
        // mkdtemp writes the folder's real name over the six X's, so the pattern must be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "reversi-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "no temporary folder";
            return nullptr;
        }
        folder = pattern;
        return std::make_unique<Store>(folder);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor. An empty
    // folder means that open made none.
    ~SqliteStores() {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }

    std::filesystem::path folder;
};

struct PostgresStores {
    using Store = reversi::server::PostgresMatchStore;
    static constexpr const char* name = "Postgres";

    std::unique_ptr<Store> open(std::string& skip, std::string& error) {
        PostgresForTests& postgres = PostgresForTests::get();
        skip = postgres.skipReason;
        error = postgres.error;
        // Null has two meanings here, and SetUp tells them apart by whether skip is empty.
        if (!skip.empty() || postgres.cluster == nullptr) {
            return nullptr;
        }
        // Kept so that a test can open further stores or plain connections on the same database.
        address = postgres.freshDatabase();
        return std::make_unique<Store>(address, 4);
    }

    std::string address;
};

template <typename Stores>
class MatchStoreFixture : public ::testing::Test {
  protected:
    using MatchRow = reversi::server::MatchRow;
    using PlayerRow = reversi::server::PlayerRow;
    using MatchKind = reversi::server::MatchKind;
    using MatchState = reversi::server::MatchState;
    using ChangeVerdict = reversi::server::ChangeVerdict;

    void SetUp() override {
        std::string skip;
        std::string error;
        store_ = stores_.open(skip, error);
        if (!skip.empty()) {
            // Leaves SetUp at once, before the null check below would turn a skip into a failure.
            GTEST_SKIP() << skip;
        }
        ASSERT_NE(store_, nullptr) << error;
    }

    PlayerRow player(const std::string& name) {
        // player("ann") stores id "p-ann", name and name key "ann" and token hash "hash-ann".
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
        // Returns the stored row, which carries the seq the store gave it.
        return store_->createMatch(row);
    }

    static ChangeVerdict append(MatchRow& row, char byte) {
        row.record.push_back(byte);
        return ChangeVerdict::write;
    }

    static std::string numbered(int n) {
        std::string name = "m";
        name += std::to_string(n);
        return name;
    }

    static std::vector<std::string> idsOf(const std::vector<MatchRow>& rows) {
        std::vector<std::string> ids;
        for (const MatchRow& row : rows) {
            ids.push_back(row.id);
        }
        return ids;
    }

    Stores stores_;
    std::unique_ptr<typename Stores::Store> store_;
};
