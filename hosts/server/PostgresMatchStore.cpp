/*
 * Keeps players and matches in PostgreSQL, each call borrowing a connection from the pool for its
 * work. Every write of a match goes through storeMatch, which takes a lock held until commit and
 * then draws the next seq and queues the change notice in one statement. Updates run through
 * changeRow, which hands a copy of the locked row to the caller's function and stores it on a
 * write verdict. Quick pairing uses the same path behind a lock of its own and falls back to
 * inserting a new match. The constructor migrates the schema before the pool opens its first
 * connection, since the prepared statements need the tables.
 */
#include "hosts/server/PostgresMatchStore.h"

#include <pqxx/pqxx>

#include "hosts/server/DatabaseAddress.h"
#include "hosts/server/MatchNames.h"
#include "hosts/server/StoreError.h"

namespace reversi::server {

namespace {

// Advisory lock keys of this program: one for the schema's creation by servers that start at
// once, one that orders the commits of changes by their seq, one that lets quick pairings take
// turns.
constexpr long long kSchemaLock = 0x5245565300000001LL;
// An advisory lock works only between sessions that use the same key, so all servers over one
// database must agree on these values.
constexpr long long kSeqOrderLock = 0x5245565300000002LL;
// Held by a quick pairing from its search to its commit. Taken before the seq order lock, never
// after it, so the two cannot deadlock.
constexpr long long kQuickPairingLock = 0x5245565300000003LL;

// Each entry brings the schema from the version before it to its own number.
const char* const kMigrations[] = {
    R"(
    CREATE SEQUENCE match_seq;
    CREATE TABLE players (
        id text PRIMARY KEY,
        name text NOT NULL,
        name_key text NOT NULL UNIQUE,
        token_hash text NOT NULL UNIQUE,
        created bigint NOT NULL);
    CREATE TABLE matches (
        id text PRIMARY KEY,
        kind text NOT NULL CHECK (kind IN ('invite', 'link', 'quick')),
        state text NOT NULL CHECK (state IN ('waiting', 'invited', 'running', 'finished',
                                             'quit', 'time_up', 'declined')),
        first_player text NOT NULL,
        second_player text NOT NULL DEFAULT '',
        invited_player text NOT NULL DEFAULT '',
        code text NOT NULL DEFAULT '',
        record bytea NOT NULL DEFAULT '',
        ended_by text NOT NULL DEFAULT '',
        seq bigint NOT NULL UNIQUE,
        created bigint NOT NULL,
        updated bigint NOT NULL,
        first_removed boolean NOT NULL DEFAULT false,
        second_removed boolean NOT NULL DEFAULT false);
    CREATE UNIQUE INDEX matches_by_code ON matches (code) WHERE code <> '';
    CREATE INDEX matches_by_first ON matches (first_player, seq);
    CREATE INDEX matches_by_second ON matches (second_player, seq);
    CREATE INDEX matches_by_invited ON matches (invited_player, seq);
    CREATE INDEX matches_waiting_quick ON matches (created, seq)
        WHERE state = 'waiting' AND kind = 'quick';
    CREATE INDEX matches_running_by_update ON matches (updated) WHERE state = 'running';
    )",
};
// The count of entries is the version: one entry means version 1. A schema change needs a new
// entry at the end; an edit to an entry already applied would not reach the databases that have
// passed it.
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// The order is a contract: matchFrom reads these columns by index, from id at 0 to second_removed
// at 13, and insert_match lines its values up with them. A new or moved column has to be followed
// in both places, and in store_match.
const char* const kMatchColumns =
    "id, kind, state, first_player, second_player, invited_player, code, record, ended_by, seq, "
    "created, updated, first_removed, second_removed";
// playerFrom reads these by index, and create_player binds $1 to $5 in the same order.
const char* const kPlayerColumns = "id, name, name_key, token_hash, created";

// A name that kindNamed does not know ends the read with StoreError, so that no caller acts on a
// guessed kind.
MatchKind kindFrom(const std::string& name) {
    if (const std::optional<MatchKind> kind = kindNamed(name)) {
        return *kind;
    }
    throw StoreError("PostgreSQL: a match of unknown kind \"" + name + "\"");
}

MatchState stateFrom(const std::string& name) {
    if (const std::optional<MatchState> state = stateNamed(name)) {
        return *state;
    }
    throw StoreError("PostgreSQL: a match in unknown state \"" + name + "\"");
}

PlayerRow playerFrom(const pqxx::row& row) {
    return {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
            row[3].as<std::string>(), row[4].as<std::int64_t>()};
}

MatchRow matchFrom(const pqxx::row& row) {
    MatchRow match;
    match.id = row[0].as<std::string>();
    match.kind = kindFrom(row[1].as<std::string>());
    match.state = stateFrom(row[2].as<std::string>());
    match.firstPlayer = row[3].as<std::string>();
    match.secondPlayer = row[4].as<std::string>();
    match.invitedPlayer = row[5].as<std::string>();
    match.code = row[6].as<std::string>();
    // The record is raw bytes in a bytea column; binarystring decodes the form it is sent in, and
    // str() keeps the full length even when the record holds zero bytes.
    match.record = pqxx::binarystring(row[7]).str();
    match.endedBy = row[8].as<std::string>();
    match.seq = row[9].as<std::int64_t>();
    match.created = row[10].as<std::int64_t>();
    match.updated = row[11].as<std::int64_t>();
    match.firstRemoved = row[12].as<bool>();
    match.secondRemoved = row[13].as<bool>();
    return match;
}

// Statements are prepared once per connection. Those that write a match take the next seq
// and announce the change in the same statement.
void prepare(pqxx::connection_base& connection) {
    const std::string columns = kMatchColumns;
    const std::string players = kPlayerColumns;
    // For match ab12 with seq 57 the payload is "ab12 57", the form the listener splits at its
    // last space. PostgreSQL delivers a notice only when its transaction commits, so a change
    // rolled back is never announced.
    const std::string notify =
        std::string("pg_notify('") + PostgresMatchStore::changesChannel + "', id || ' ' || seq)";
    // A taken name_key inserts nothing and returns no row, which createPlayer reads as a refusal.
    // The conflict clause names that column alone, so a duplicate id or token hash still raises an
    // error.
    connection.prepare("create_player", "INSERT INTO players (" + players +
                                            ") VALUES ($1, $2, $3, $4, $5) "
                                            "ON CONFLICT (name_key) DO NOTHING RETURNING id");
    connection.prepare("player_by_token",
                       "SELECT " + players + " FROM players WHERE token_hash = $1");
    connection.prepare("player_by_id", "SELECT " + players + " FROM players WHERE id = $1");
    connection.prepare("player_by_name", "SELECT " + players + " FROM players WHERE name_key = $1");
    connection.prepare("order_lock",
                       "SELECT pg_advisory_xact_lock(" + std::to_string(kSeqOrderLock) + ")");
    // The seq is the tenth column but not a parameter, so from there on the parameter numbers lag
    // the columns by one: $10 is created, the eleventh column.
    connection.prepare("insert_match",
                       "WITH stored AS (INSERT INTO matches (" + columns +
                           ") VALUES ($1, $2, $3, $4, $5, $6, $7, "
                           "$8, $9, nextval('match_seq'), $10, $11, $12, $13) RETURNING id, seq) "
                           "SELECT seq, " +
                           notify + " FROM stored");
    // Takes the same thirteen parameters in the same order as insert_match, which lets storeMatch
    // bind either statement; here $1 picks the row.
    connection.prepare(
        "store_match",
        "WITH stored AS (UPDATE matches SET kind = $2, state = $3, first_player = $4, "
        "second_player = $5, invited_player = $6, code = $7, record = $8, ended_by = $9, "
        "seq = nextval('match_seq'), created = $10, updated = $11, first_removed = $12, "
        "second_removed = $13 WHERE id = $1 RETURNING id, seq) "
        "SELECT seq, " +
            notify + " FROM stored");
    connection.prepare("match_by_id", "SELECT " + columns + " FROM matches WHERE id = $1");
    // FOR UPDATE holds the row until the transaction ends: a second change of the same match waits
    // here and then reads what the first one stored.
    connection.prepare("lock_match_by_id",
                       "SELECT " + columns + " FROM matches WHERE id = $1 FOR UPDATE");
    connection.prepare("lock_match_by_code", "SELECT " + columns +
                                                 " FROM matches WHERE code = $1 AND code <> '' "
                                                 "FOR UPDATE");
    connection.prepare("quick_pairing_lock",
                       "SELECT pg_advisory_xact_lock(" + std::to_string(kQuickPairingLock) + ")");
    // SKIP LOCKED: a waiting match its creator is moving in is passed over, not waited for.
    connection.prepare("lock_oldest_waiting_quick",
                       "SELECT " + columns +
                           " FROM matches WHERE state = 'waiting' AND "
                           "kind = 'quick' AND first_player <> $1 ORDER BY created, seq LIMIT 1 "
                           "FOR UPDATE SKIP LOCKED");
    // One flag, second_removed, covers both the second and the invited player. A player named in
    // both columns still gets the row once, because this is a single condition and not a union.
    connection.prepare("matches_of",
                       "SELECT " + columns +
                           " FROM matches WHERE seq > $2 AND ("
                           "(first_player = $1 AND NOT first_removed) OR "
                           "((second_player = $1 OR invited_player = $1) AND NOT second_removed)) "
                           "ORDER BY seq");
    // Asks the committed rows and not match_seq, which also counts numbers drawn by transactions
    // still open or rolled back. coalesce turns the null of an empty table into 0.
    connection.prepare("current_seq", "SELECT coalesce(max(seq), 0) FROM matches");
    // The bound is inclusive: with a cutoff of 1000, a match updated at 1000 is listed and one
    // updated at 1001 is not.
    connection.prepare("stale_running",
                       "SELECT id FROM matches WHERE state = 'running' AND updated <= $1 "
                       "ORDER BY updated LIMIT $2");
}

// Writes the match (its seq from the sequence) and returns the seq it got.
std::int64_t storeMatch(pqxx::work& work, const char* statement, const MatchRow& match) {
    // Must come before the seq is drawn, and holds until commit. Otherwise seq 8 could commit
    // before seq 7, and a reader that had seen 8 and asked for later changes would never get 7.
    work.exec_prepared("order_lock");
    // Demands exactly one row and throws on none, so an update that met no match cannot pass as
    // stored. match.seq is not bound; the caller has to take over the returned value.
    const pqxx::row stored = work.exec_prepared1(
        statement, match.id, std::string(kindName(match.kind)), std::string(stateName(match.state)),
        match.firstPlayer, match.secondPlayer, match.invitedPlayer, match.code,
        pqxx::binarystring(match.record), match.endedBy, match.created, match.updated,
        match.firstRemoved, match.secondRemoved);
    return stored[0].as<std::int64_t>();
}

// Hands the first of the rows (locked by the query) to the change and stores it when the
// change asks; nothing when there are no rows.
std::optional<MatchRow> changeRow(pqxx::work& work, const pqxx::result& rows,
                                  const MatchStore::Change& change, bool& written) {
    // Tells a stored row from one that was found and left, since both come back as a filled
    // optional.
    written = false;
    if (rows.empty()) {
        return std::nullopt;
    }
    const MatchRow before = matchFrom(rows[0]);
    // The change works on a copy. If it edits the row and then answers leave, the caller still
    // gets the row as the database holds it.
    MatchRow row = before;
    if (change(row) != ChangeVerdict::write) {
        return before;
    }
    row.id = before.id;  // the row written is the row locked
    row.seq = storeMatch(work, "store_match", row);
    written = true;
    return row;
}

// Brings the schema up to this server's version in one transaction, so a step that fails leaves
// the database at its old version. In a new database no version row is found: version starts at 0,
// kMigrations[0] runs and 1 is stored. With 1 already stored, the loop has nothing to do.
void migrate(pqxx::connection_base& connection) {
    pqxx::work work(connection);
    // Servers starting together queue here until the first has committed; the next then reads the
    // new version and does not create the tables a second time.
    work.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
    work.exec0("CREATE TABLE IF NOT EXISTS reversi_schema (version integer NOT NULL)");
    const pqxx::result found = work.exec("SELECT version FROM reversi_schema");
    int version = found.empty() ? 0 : found[0][0].as<int>();
    // The UPDATE at the end needs a row to change; without this one the version would be lost and
    // the next start would run the first step again.
    if (found.empty()) {
        work.exec0("INSERT INTO reversi_schema (version) VALUES (0)");
    }
    if (version > kSchemaVersion) {
        throw StoreError("PostgreSQL: the database holds schema version " +
                         std::to_string(version) + ", newer than this server's " +
                         std::to_string(kSchemaVersion) + "; nothing was changed");
    }
    for (; version < kSchemaVersion; ++version) {
        work.exec0(kMigrations[version]);
    }
    work.exec_params0("UPDATE reversi_schema SET version = $1", version);
    work.commit();
}

}  // namespace

// pool_ is built before the body runs, but building it opens no connection, so prepare cannot meet
// a database without tables.
PostgresMatchStore::PostgresMatchStore(const std::string& address, int connections)
    : pool_(address, connections, prepare) {
    // The schema is made before any statement is prepared against it; the pool's first
    // connection then proves the statements.
    try {
        // A connection of its own, outside the pool and without prepared statements; it closes at
        // the end of this block.
        pqxx::connection first(address);
        migrate(first);
    } catch (const pqxx::failure& failure) {
        throw StoreError("PostgreSQL (" + addressForLog(address) + "): " + failure.what());
    }
    // Borrowing a slot is enough to connect and prepare, so a statement that does not fit the
    // schema fails the constructor and not the first request.
    pool_.run([](pqxx::connection_base&) {});
}

PostgresMatchStore::~PostgresMatchStore() = default;

// Uses the pool like any other call: while every slot is lent out it waits for one and does not
// report false.
bool PostgresMatchStore::healthy() {
    try {
        pool_.run([](pqxx::connection_base& connection) {
            pqxx::nontransaction work(connection);
            work.exec1("SELECT 1");
        });
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

std::optional<PlayerRow> PostgresMatchStore::createPlayer(const PlayerRow& player) {
    bool created = false;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::work work(connection);
        // The flag is set before the commit, yet a failed commit throws out of run, so success is
        // not reported for a player who was not stored.
        created = !work.exec_prepared("create_player", player.id, player.name, player.nameKey,
                                      player.tokenHash, player.created)
                       .empty();
        work.commit();
    });
    return created ? std::optional<PlayerRow>(player) : std::nullopt;
}

// The statement must be one of the names set up in prepare and select kPlayerColumns. The three
// lookups in use test columns that are unique in the schema, so the first row is the only one.
std::optional<PlayerRow> PostgresMatchStore::playerBy(const char* statement,
                                                      const std::string& value) {
    std::optional<PlayerRow> found;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::nontransaction work(connection);
        const pqxx::result rows = work.exec_prepared(statement, value);
        if (!rows.empty()) {
            found = playerFrom(rows[0]);
        }
    });
    return found;
}

std::optional<PlayerRow> PostgresMatchStore::playerByTokenHash(const std::string& tokenHash) {
    return playerBy("player_by_token", tokenHash);
}

std::optional<PlayerRow> PostgresMatchStore::playerById(const std::string& id) {
    return playerBy("player_by_id", id);
}

std::optional<PlayerRow> PostgresMatchStore::playerByNameKey(const std::string& nameKey) {
    return playerBy("player_by_name", nameKey);
}

MatchRow PostgresMatchStore::createMatch(const MatchRow& match) {
    MatchRow stored = match;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::work work(connection);
        // Any seq the caller put in the match is ignored; the returned copy carries the one the
        // database gave out.
        stored.seq = storeMatch(work, "insert_match", match);
        work.commit();
    });
    return stored;
}

std::optional<MatchRow> PostgresMatchStore::matchById(const std::string& id) {
    std::optional<MatchRow> found;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::nontransaction work(connection);
        const pqxx::result rows = work.exec_prepared("match_by_id", id);
        if (!rows.empty()) {
            found = matchFrom(rows[0]);
        }
    });
    return found;
}

std::vector<MatchRow> PostgresMatchStore::matchesOf(const std::string& playerId,
                                                    std::int64_t sinceSeq) {
    std::vector<MatchRow> matches;
    pool_.run([&](pqxx::connection_base& connection) {
        matches.clear();
        pqxx::nontransaction work(connection);
        for (const pqxx::row& row : work.exec_prepared("matches_of", playerId, sinceSeq)) {
            matches.push_back(matchFrom(row));
        }
    });
    return matches;
}

std::int64_t PostgresMatchStore::currentSeq() {
    std::int64_t seq = 0;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::nontransaction work(connection);
        seq = work.exec_prepared1("current_seq")[0].as<std::int64_t>();
    });
    return seq;
}

// The change runs while the row is locked and the connection is borrowed, so it should be short
// and must not update the same match through the store: that inner call would wait for a lock its
// own caller holds. If the change throws, the transaction is dropped without a commit and the
// exception goes on to the caller.
std::optional<MatchRow> PostgresMatchStore::changeLocked(const char* statement,
                                                         const std::string& value,
                                                         const Change& change) {
    std::optional<MatchRow> result;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::work work(connection);
        bool written = false;
        result = changeRow(work, work.exec_prepared(statement, value), change, written);
        // Commits after a leave verdict or a missing row too; nothing was written then, and this
        // just ends the transaction and frees the row.
        work.commit();
    });
    return result;
}

std::optional<MatchRow> PostgresMatchStore::updateMatch(const std::string& id,
                                                        const Change& change) {
    return changeLocked("lock_match_by_id", id, change);
}

std::optional<MatchRow> PostgresMatchStore::updateMatchByCode(const std::string& code,
                                                              const Change& change) {
    return changeLocked("lock_match_by_code", code, change);
}

// playerId serves only to keep the player's own matches out of the search. Entering the player in
// a found match is up to pairing, and the first player of a new one comes from opening.
MatchRow PostgresMatchStore::pairOrOpenQuickMatch(const std::string& playerId,
                                                  const Change& pairing, const MatchRow& opening) {
    MatchRow result;
    pool_.run([&](pqxx::connection_base& connection) {
        pqxx::work work(connection);
        // Pairings take turns across all servers until commit, and each statement after the
        // lock sees what the one before committed: so a newcomer finds the match another
        // newcomer has just opened instead of opening a second one beside it.
        work.exec_prepared("quick_pairing_lock");
        bool paired = false;
        const std::optional<MatchRow> found = changeRow(
            work, work.exec_prepared("lock_oldest_waiting_quick", playerId), pairing, paired);
        // Tests paired and not found: when the pairing left the row, found is filled but nothing
        // was stored, and the opening match is still needed.
        if (paired) {
            result = *found;
        } else {
            result = opening;
            result.seq = storeMatch(work, "insert_match", opening);
        }
        work.commit();
    });
    return result;
}

// The ids are read without a lock, so a move may arrive before the caller acts on one; the state
// and time have to be checked again inside updateMatch. With a limit of 2 and stale matches
// updated at 10, 20 and 30, the first two are returned.
std::vector<std::string> PostgresMatchStore::staleRunningMatches(std::int64_t cutoffMs, int limit) {
    std::vector<std::string> ids;
    pool_.run([&](pqxx::connection_base& connection) {
        ids.clear();
        pqxx::nontransaction work(connection);
        for (const pqxx::row& row : work.exec_prepared("stale_running", cutoffMs, limit)) {
            ids.push_back(row[0].as<std::string>());
        }
    });
    return ids;
}

}  // namespace reversi::server
