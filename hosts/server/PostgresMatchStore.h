#pragma once

#include <memory>
#include <string>

#include "hosts/server/MatchStore.h"
#include "hosts/server/PostgresConnectionPool.h"

namespace reversi::server {

// The match store on PostgreSQL, for any number of servers over one database.
//
// Every change of a match runs in one transaction that locks the match's row (SELECT ... FOR
// UPDATE) before the change function sees it. The server-wide seq is a PostgreSQL sequence;
// its next value is taken under a transaction-wide advisory lock held to the commit, so that
// changes commit in the order of their seq and a client that asks for "everything after N"
// never misses a change numbered below N that committed late. Each change also NOTIFYs
// "<match id> <seq>" on `changesChannel` in its own transaction, so that every server hears
// of it exactly when it is committed, and never of a change that was rolled back.
class PostgresMatchStore : public MatchStore {
  public:
    static constexpr const char* changesChannel = "reversi_match_changes";

    // Connects, and creates or migrates the schema. Throws StoreError (its message without the
    // password) when the database cannot be reached or holds a newer schema than this server's.
    PostgresMatchStore(const std::string& address, int connections);
    ~PostgresMatchStore() override;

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
    std::optional<PlayerRow> playerBy(const char* statement, const std::string& value);
    std::optional<MatchRow> changeLocked(const char* statement, const std::string& value,
                                         const Change& change);

    PostgresConnectionPool pool_;
};

}  // namespace reversi::server
