#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "hosts/server/MatchStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reversi::server {

// The embedded store: one SQLite file, "matches.sqlite" in the data directory, in WAL mode with
// synchronous=FULL, so that a change is on disk when its call returns. One connection, used by
// one thread at a time; every statement is prepared once with bound parameters.
class SqliteMatchStore : public MatchStore {
  public:
    static constexpr const char* fileName = "matches.sqlite";
    static constexpr int schemaVersion = 1;

    // Opens (creating the folder and the schema where missing); throws StoreError.
    explicit SqliteMatchStore(const std::filesystem::path& dataDir);
    ~SqliteMatchStore() override;

    SqliteMatchStore(const SqliteMatchStore&) = delete;
    SqliteMatchStore& operator=(const SqliteMatchStore&) = delete;

    bool healthy() override;
    std::optional<PlayerRow> createPlayer(const PlayerRow& player) override;
    std::optional<PlayerRow> playerByTokenHash(const std::string& tokenHash) override;
    std::optional<PlayerRow> playerById(const std::string& id) override;
    std::optional<PlayerRow> playerByNameKey(const std::string& nameKey) override;
    MatchRow createMatch(const MatchRow& match) override;
    std::optional<MatchRow> matchById(const std::string& id) override;
    std::vector<MatchRow> matchesOf(const std::string& playerId, std::int64_t sinceSeq) override;
    std::int64_t currentSeq() override;
    std::optional<MatchRow> updateMatch(const std::string& id, const Change& change) override;
    std::optional<MatchRow> updateMatchByCode(const std::string& code,
                                              const Change& change) override;
    MatchRow pairOrOpenQuickMatch(const std::string& playerId, const Change& pairing,
                                  const MatchRow& opening) override;
    std::vector<std::string> staleRunningMatches(std::int64_t cutoffMs, int limit) override;

  private:
    class Statement;

    Statement statement(const char* sql);
    void execute(const char* sql);
    void migrate();
    void closeDatabase();
    std::optional<PlayerRow> onePlayer(const char* sql, const std::string& key);
    std::optional<MatchRow> oneMatch(Statement& query);
    std::int64_t nextSeq();
    void writeMatch(const MatchRow& match, bool insert);
    // Runs the change on the row found; when nothing is found, or the change leaves the row,
    // stores the opening match instead where one is given.
    std::optional<MatchRow> changeInTransaction(
        const std::function<std::optional<MatchRow>()>& find, const Change& change,
        const std::optional<MatchRow>& opening = std::nullopt);
    [[noreturn]] void fail(const std::string& what) const;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> prepared_;
};

}  // namespace reversi::server
