/*
 * Keeps players and matches in one SQLite file, over a single connection shared by all callers.
 * The public methods hold mutex_ for their whole run, and the private helpers rely on that, so
 * cached statements and transactions of different threads never interleave. Each SQL text is
 * prepared once and lent out as a Statement, which resets it when it leaves scope. Every write of
 * a match passes through changeInTransaction: it locks the file, finds the row, lets the change
 * function edit a copy, stamps the result with the next seq and commits, or rolls back on any
 * exception.
 */
#include "hosts/server/SqliteMatchStore.h"

#include <sqlite3.h>

#include <system_error>

#include "hosts/server/MatchNames.h"
#include "hosts/server/StoreError.h"

namespace reversi::server {

namespace {

// How long SQLite keeps retrying while another connection holds the lock, before the call fails as
// busy.
constexpr int busyTimeoutMs = 5000;

// Run in this order by migrate, on a database that has none of these tables yet. The unique index
// on code covers only the rows its WHERE admits, so matches outside it may share a value. The
// counter starts at 0, so the first change gets seq 1.
const char* const createSchema[] = {
    "CREATE TABLE players ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " name_key TEXT NOT NULL UNIQUE,"
    " token_hash TEXT NOT NULL UNIQUE,"
    " created INTEGER NOT NULL)",
    "CREATE TABLE matches ("
    " id TEXT PRIMARY KEY,"
    " kind TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " first_player TEXT NOT NULL,"
    " second_player TEXT NOT NULL,"
    " invited_player TEXT NOT NULL,"
    " code TEXT NOT NULL,"
    " record BLOB NOT NULL,"
    " ended_by TEXT NOT NULL,"
    " seq INTEGER NOT NULL UNIQUE,"
    " created INTEGER NOT NULL,"
    " updated INTEGER NOT NULL,"
    " first_removed INTEGER NOT NULL,"
    " second_removed INTEGER NOT NULL)",
    "CREATE INDEX matches_of_first ON matches (first_player, seq)",
    "CREATE INDEX matches_of_second ON matches (second_player, seq)",
    "CREATE INDEX matches_of_invited ON matches (invited_player, seq)",
    "CREATE UNIQUE INDEX matches_by_code ON matches (code) WHERE code <> ''",
    "CREATE INDEX matches_waiting ON matches (kind, created) WHERE state = 'waiting'",
    "CREATE INDEX matches_running ON matches (updated) WHERE state = 'running'",
    "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    "INSERT INTO counters (name, value) VALUES ('seq', 0)",
};

// The order is a contract with oneMatch, which reads these columns by position, 0 to 13. A new
// column has to be added in both places.
constexpr const char* matchColumns =
    "id, kind, state, first_player, second_player, invited_player, code, record, ended_by, seq,"
    " created, updated, first_removed, second_removed";

}  // namespace

// A prepared statement of the store's cache, reset and unbound when the wrapper goes.
class SqliteMatchStore::Statement {
  public:
    Statement(const SqliteMatchStore& store, sqlite3_stmt* statement)
        : store_(store), statement_(statement) {}
    // Without the reset, a SELECT left before its last row would keep its read open on the
    // connection. The result is ignored because reset only repeats an error that step has already
    // thrown.
    ~Statement() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    // A copy would reset the shared statement while the other one is still reading from it.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, while the columns read by text and integer count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be bound, as
    // writeMatch does.
    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // Kept apart from bind so that the value is stored as a BLOB, not as TEXT.
    Statement& bindBlob(int index, const std::string& bytes) {
        // An empty record must stay an empty blob, not NULL.
        check(sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                                static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }

    // True while a row is there to read.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result == SQLITE_DONE) {
            return false;
        }
        // sqlite3_step does not report SQLITE_OK, so check throws for whatever result is left
        // here.
        check(result);
        return false;
    }
    // Steps to the end and drops any rows, for statements run for their effect.
    void run() {
        while (step()) {
        }
    }

    std::string text(int column) const {
        // Reading through the blob call with an explicit size serves TEXT and BLOB columns alike
        // and keeps zero bytes inside a record. SQLite gives a null pointer for an empty blob,
        // which becomes an empty string again.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size))
                                : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }

  private:
    void check(int result) const {
        if (result != SQLITE_OK) {
            store_.fail(sqlite3_errstr(result));
        }
    }

    const SqliteMatchStore& store_;
    sqlite3_stmt* statement_;
};

SqliteMatchStore::SqliteMatchStore(const std::filesystem::path& dataDir) {
    std::error_code error;
    // A failure is not reported here: the open below then fails and names the file.
    std::filesystem::create_directories(dataDir, error);
    const std::filesystem::path file = dataDir / fileName;
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The message is copied first because it belongs to the handle.
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + reason);
    }
    // The destructor does not run for an object whose constructor throws, so the connection has to
    // be closed here.
    try {
        // Set before the first statements, which may already have to wait for another program's
        // lock.
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        // With a write-ahead log, readers on other connections can go on during a write; FULL
        // syncs the log at each commit, so a committed change survives a power cut.
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=FULL");
        migrate();
    } catch (...) {
        closeDatabase();
        throw;
    }
}

SqliteMatchStore::~SqliteMatchStore() {
    closeDatabase();
}

void SqliteMatchStore::closeDatabase() {
    // A connection with statements still prepared would stay open.
    for (auto& [sql, prepared] : prepared_) {
        sqlite3_finalize(prepared);
    }
    prepared_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

// Throws in every case; oneMatch depends on this when it dereferences kind and state right after
// its check.
void SqliteMatchStore::fail(const std::string& what) const {
    const char* detail = db_ != nullptr ? sqlite3_errmsg(db_) : "";
    throw StoreError("matches.sqlite: " + what +
                     (detail[0] != '\0' ? std::string(" (") + detail + ")" : ""));
}

// The SQL text is the cache key, so values must be bound and never written into the text, or the
// cache would grow with each call. Two live Statements for one key would share a single cursor.
SqliteMatchStore::Statement SqliteMatchStore::statement(const char* sql) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        sqlite3_stmt* prepared = nullptr;
        // PERSISTENT tells SQLite that the statement will be kept for long. Nothing is cached on
        // failure, so the next call tries again.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) !=
            SQLITE_OK) {
            fail("cannot prepare a statement");
        }
        found = prepared_.emplace(sql, prepared).first;
    }
    return Statement(*this, found->second);
}

void SqliteMatchStore::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message != nullptr ? message : "failed";
        // SQLite allocated the message, so it is copied into reason before being freed.
        sqlite3_free(message);
        throw StoreError(std::string("matches.sqlite: ") + reason);
    }
}

void SqliteMatchStore::migrate() {
    std::int64_t version = 0;
    {
        // The inner block resets the query before the transaction below begins. A new file reports
        // version 0.
        Statement query = statement("PRAGMA user_version");
        if (query.step()) {
            version = query.integer(0);
        }
    }
    if (version == schemaVersion) {
        return;
    }
    if (version != 0) {
        // Any other version, older or newer, is refused before a table is touched.
        throw StoreError("matches.sqlite has schema version " + std::to_string(version) +
                         ", which this server does not know (it knows " +
                         std::to_string(schemaVersion) + ")");
    }
    // The tables and the version number commit together, so a crash part way leaves an empty
    // database at version 0 and not half a schema.
    execute("BEGIN IMMEDIATE");
    try {
        for (const char* sql : createSchema) {
            execute(sql);
        }
        execute("PRAGMA user_version = 1");
        execute("COMMIT");
    } catch (...) {
        // Calls SQLite directly because execute could throw and so replace the error that is being
        // passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteMatchStore::healthy() {
    std::lock_guard lock(mutex_);
    try {
        // Reading the counter shows that the file and its schema can be used, not merely that a
        // handle is open.
        Statement query = statement("SELECT value FROM counters WHERE name = 'seq'");
        return query.step();
    } catch (const StoreError&) {
        return false;
    }
}

// The statement must select the five columns in the order of PlayerRow's fields. One step is
// enough, as each of the columns searched by is unique.
std::optional<PlayerRow> SqliteMatchStore::onePlayer(const char* sql, const std::string& key) {
    Statement query = statement(sql);
    query.bind(1, key);
    if (!query.step()) {
        return std::nullopt;
    }
    return PlayerRow{query.text(0), query.text(1), query.text(2), query.text(3), query.integer(4)};
}

// Returns nothing when the name key is taken. The conflict clause covers that column alone, so a
// repeated id or token hash throws StoreError instead.
std::optional<PlayerRow> SqliteMatchStore::createPlayer(const PlayerRow& player) {
    std::lock_guard lock(mutex_);
    Statement insert = statement(
        "INSERT INTO players (id, name, name_key, token_hash, created) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (name_key) DO NOTHING");
    insert.bind(1, player.id)
        .bind(2, player.name)
        .bind(3, player.nameKey)
        .bind(4, player.tokenHash);
    insert.bind(5, player.created);
    insert.run();
    // Zero rows changed means that DO NOTHING applied.
    if (sqlite3_changes(db_) == 0) {
        return std::nullopt;
    }
    return player;
}

std::optional<PlayerRow> SqliteMatchStore::playerByTokenHash(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    return onePlayer(
        "SELECT id, name, name_key, token_hash, created FROM players WHERE token_hash = ?",
        tokenHash);
}

std::optional<PlayerRow> SqliteMatchStore::playerById(const std::string& id) {
    std::lock_guard lock(mutex_);
    return onePlayer("SELECT id, name, name_key, token_hash, created FROM players WHERE id = ?",
                     id);
}

std::optional<PlayerRow> SqliteMatchStore::playerByNameKey(const std::string& nameKey) {
    std::lock_guard lock(mutex_);
    return onePlayer(
        "SELECT id, name, name_key, token_hash, created FROM players WHERE name_key = ?", nameKey);
}

// Takes one step and converts that row, so matchesOf can call it until it returns nothing. The
// query must select matchColumns.
std::optional<MatchRow> SqliteMatchStore::oneMatch(Statement& query) {
    if (!query.step()) {
        return std::nullopt;
    }
    MatchRow row;
    row.id = query.text(0);
    const auto kind = kindNamed(query.text(1));
    const auto state = stateNamed(query.text(2));
    // A name that the server does not know throws; during a change, this also rolls the
    // transaction back.
    if (!kind || !state) {
        fail("match " + row.id + " has an unknown kind or state");
    }
    row.kind = *kind;
    row.state = *state;
    row.firstPlayer = query.text(3);
    row.secondPlayer = query.text(4);
    row.invitedPlayer = query.text(5);
    row.code = query.text(6);
    row.record = query.text(7);
    row.endedBy = query.text(8);
    row.seq = query.integer(9);
    row.created = query.integer(10);
    row.updated = query.integer(11);
    row.firstRemoved = query.integer(12) != 0;
    row.secondRemoved = query.integer(13) != 0;
    return row;
}

// Called inside the transaction of the change, so a rollback takes the number back as well: from
// 41 the change gets 42, and if it fails the counter is 41 again.
std::int64_t SqliteMatchStore::nextSeq() {
    Statement raise =
        statement("UPDATE counters SET value = value + 1 WHERE name = 'seq' RETURNING value");
    if (!raise.step()) {
        fail("the seq counter is missing");
    }
    const std::int64_t seq = raise.integer(0);
    // Steps past the returned row so that the UPDATE runs to its end.
    raise.run();
    return seq;
}

// Both texts take their 14 parameters in the same order, with id last because the UPDATE needs it
// in its WHERE, so one series of binds serves both. Reordering one text alone would put values
// into the wrong columns.
void SqliteMatchStore::writeMatch(const MatchRow& match, bool insert) {
    static constexpr const char* insertSql =
        "INSERT INTO matches (kind, state, first_player, second_player, invited_player, code,"
        " record, ended_by, seq, created, updated, first_removed, second_removed, id)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    static constexpr const char* updateSql =
        "UPDATE matches SET kind = ?, state = ?, first_player = ?, second_player = ?,"
        " invited_player = ?, code = ?, record = ?, ended_by = ?, seq = ?, created = ?,"
        " updated = ?, first_removed = ?, second_removed = ? WHERE id = ?";
    Statement write = statement(insert ? insertSql : updateSql);
    write.bind(1, std::string(kindName(match.kind))).bind(2, std::string(stateName(match.state)));
    write.bind(3, match.firstPlayer).bind(4, match.secondPlayer).bind(5, match.invitedPlayer);
    write.bind(6, match.code).bindBlob(7, match.record).bind(8, match.endedBy);
    write.bind(9, match.seq).bind(10, match.created).bind(11, match.updated);
    write.bind(12, std::int64_t{match.firstRemoved}).bind(13, std::int64_t{match.secondRemoved});
    write.bind(14, match.id);
    write.run();
}

MatchRow SqliteMatchStore::createMatch(const MatchRow& match) {
    std::lock_guard lock(mutex_);
    // The search finds nothing, so the empty change function is never called and the match is
    // inserted as the opening row. That also makes the dereference valid. The returned row carries
    // the new seq, whatever seq came in.
    return *changeInTransaction([] { return std::optional<MatchRow>(); }, {}, match);
}

std::optional<MatchRow> SqliteMatchStore::matchById(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Built once and kept for the life of the program, so every call passes the same text to the
    // cache.
    static const std::string sql =
        std::string("SELECT ") + matchColumns + " FROM matches WHERE id = ?";
    Statement query = statement(sql.c_str());
    query.bind(1, id);
    return oneMatch(query);
}

std::vector<MatchRow> SqliteMatchStore::matchesOf(const std::string& playerId,
                                                  std::int64_t sinceSeq) {
    std::lock_guard lock(mutex_);
    // ?1 is bound once and used three times. An invited player shares the second player's removed
    // flag. A match holds only its latest seq, so one changed three times since sinceSeq comes
    // back once, in its current form; a match at exactly sinceSeq is left out.
    static const std::string sql =
        std::string("SELECT ") + matchColumns +
        " FROM matches WHERE seq > ?2 AND ((first_player = ?1 AND first_removed = 0)"
        " OR ((second_player = ?1 OR invited_player = ?1) AND second_removed = 0)) ORDER BY seq";
    Statement query = statement(sql.c_str());
    query.bind(1, playerId).bind(2, sinceSeq);
    std::vector<MatchRow> rows;
    while (auto row = oneMatch(query)) {
        rows.push_back(std::move(*row));
    }
    return rows;
}

// The last number given out, or 0 in a new database.
std::int64_t SqliteMatchStore::currentSeq() {
    std::lock_guard lock(mutex_);
    Statement query = statement("SELECT value FROM counters WHERE name = 'seq'");
    if (!query.step()) {
        fail("the seq counter is missing");
    }
    return query.integer(0);
}

// Returns the row as it stands after the commit: the changed one, the opening one, or the one
// found if the change declined and there is no opening; nothing if there was no row at all. The
// change function runs with mutex_ held and the transaction open, so it must not call back into
// the store.
std::optional<MatchRow> SqliteMatchStore::changeInTransaction(
    const std::function<std::optional<MatchRow>()>& find, const Change& change,
    const std::optional<MatchRow>& opening) {
    // IMMEDIATE takes the file's write lock before the row is read, so that another program on
    // the same file cannot read it in between and decide on what is about to change.
    execute("BEGIN IMMEDIATE");
    try {
        std::optional<MatchRow> row = find();
        bool written = false;
        if (row) {
            // The change edits a copy, so if it declines, its edits are dropped and the row goes
            // back as it was read.
            MatchRow changed = *row;
            if (change(changed) == ChangeVerdict::write) {
                changed.id = row->id;  // the row being changed keeps its identity
                changed.seq = nextSeq();
                writeMatch(changed, false);
                row = std::move(changed);
                written = true;
            }
        }
        // Reached both when no row was found and when the change declined the one found.
        if (!written && opening) {
            row = opening;
            row->seq = nextSeq();
            writeMatch(*row, true);
        }
        // Inside the try block, so that a failed commit is rolled back too and does not leave the
        // connection in a transaction.
        execute("COMMIT");
        return row;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<MatchRow> SqliteMatchStore::updateMatch(const std::string& id, const Change& change) {
    std::lock_guard lock(mutex_);
    static const std::string sql =
        std::string("SELECT ") + matchColumns + " FROM matches WHERE id = ?";
    return changeInTransaction(
        [&] {
            // The query is reset as the lambda returns, before the change is made and written.
            Statement query = statement(sql.c_str());
            query.bind(1, id);
            return oneMatch(query);
        },
        change);
}

std::optional<MatchRow> SqliteMatchStore::updateMatchByCode(const std::string& code,
                                                            const Change& change) {
    std::lock_guard lock(mutex_);
    // Repeating the index's condition lets SQLite use the partial index on code, since it cannot
    // infer the condition from a bound value.
    static const std::string sql =
        std::string("SELECT ") + matchColumns + " FROM matches WHERE code = ? AND code <> ''";
    return changeInTransaction(
        [&] {
            Statement query = statement(sql.c_str());
            query.bind(1, code);
            return oneMatch(query);
        },
        change);
}

MatchRow SqliteMatchStore::pairOrOpenQuickMatch(const std::string& playerId, const Change& pairing,
                                                const MatchRow& opening) {
    std::lock_guard lock(mutex_);
    // Picks the oldest waiting quick match that the player did not open, with seq deciding between
    // equal times. Search and write share one transaction, so two callers cannot both claim a row
    // on the strength of the same read.
    static const std::string sql = std::string("SELECT ") + matchColumns +
                                   " FROM matches WHERE state = 'waiting' AND kind = 'quick'"
                                   " AND first_player <> ? ORDER BY created, seq LIMIT 1";
    return *changeInTransaction(
        [&] {
            Statement query = statement(sql.c_str());
            query.bind(1, playerId);
            return oneMatch(query);
        },
        pairing, opening);
}

// Oldest first, with a match updated exactly at the cutoff included. The ids are a snapshot: once
// the lock is released, a match may move on before the caller acts on it.
std::vector<std::string> SqliteMatchStore::staleRunningMatches(std::int64_t cutoffMs, int limit) {
    std::lock_guard lock(mutex_);
    Statement query = statement(
        "SELECT id FROM matches WHERE state = 'running' AND updated <= ? ORDER BY updated LIMIT ?");
    query.bind(1, cutoffMs).bind(2, std::int64_t{limit});
    std::vector<std::string> ids;
    while (query.step()) {
        ids.push_back(query.text(0));
    }
    return ids;
}

}  // namespace reversi::server
