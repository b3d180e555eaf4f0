/*
 * Keeps settings in one table of an SQLite file, where each write is committed by itself. Opening
 * checks the file; a damaged one is renamed and a fresh one made, and when no file can be used the
 * same statements run on a database in memory. Reads and writes go through two shared templates
 * that repair and retry once when damage shows up later. The flags durable_ and writeFailed_ carry
 * the outcome to flush, the only place where a caller learns that a write was lost.
 */
#include "engine/storage/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// How long a statement waits for another program holding the file. A write gives up soon: the
// frame must not stall, and the caller tries a failed write again later. A read waits longer,
// since a read that fails looks like an absent value (a saved game that is not there); another
// program blocks reads only while it commits.
constexpr int writeWaitMs = 25;
constexpr int readWaitMs = 500;

// Only these mean the file itself is bad; locks, permissions and I/O trouble leave it alone.
bool isDamage(int result) {
    // The low byte of an extended result code is its primary code. openFile turns extended codes
    // on, so SQLITE_CORRUPT_VTAB (267) has to be reduced to SQLITE_CORRUPT (11) before it is
    // compared.
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite binds a null pointer as SQL NULL; an empty key or value must stay an empty string.
const char* bytesOf(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

std::string quoted(const std::filesystem::path& path) {
    std::string text;
    text.reserve(path.native().size() + 2);
    text.push_back('"');
    text.append(path.native());
    text.push_back('"');
    return text;
}

}  // namespace

// Reports no failure to the caller: if neither the file nor memory works, the store that comes
// back has no statements and its getters return the defaults.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(
    const std::filesystem::path& directory, LogSink log) {
    auto store = std::make_unique<SqliteSettingsStore>(ConstructionTag{}, directory / fileName,
                                                       std::move(log));
    store->start();
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(ConstructionTag, std::filesystem::path filePath,
                                         LogSink log)
    : filePath_(std::move(filePath)), log_(std::move(log)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    close();
}

void SqliteSettingsStore::log(const std::string& line) const {
    if (log_) {
        log_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Tries the folder, then the file, then a fresh file after damage, and last a database in memory.
void SqliteSettingsStore::start() {
    std::error_code error;
    std::filesystem::create_directories(filePath_.parent_path(), error);
    if (error) {
        log("Settings store: cannot create the folder " + quoted(filePath_.parent_path()) + " (" +
            error.message() + "); settings are kept for this run only");
        openInMemory();
        return;
    }
    std::string reason;
    Opened opened = openFile(reason);
    if (opened == Opened::damaged) {
        moveDamagedFileAside(reason);
        // Tried once more only. If the damaged file could not be moved, this attempt meets it
        // again and the store falls back to memory.
        opened = openFile(reason);
    }
    if (opened != Opened::ok) {
        log("Settings store: cannot use " + quoted(filePath_) + " (" + reason +
            "); settings are kept for this run only");
        openInMemory();
    }
}

SqliteSettingsStore::Opened SqliteSettingsStore::openFile(std::string& reason) {
    close();
    // SQLite takes an empty file for an empty store, but ours is never empty once made: the
    // settings were lost, and that is said like any other damage.
    std::error_code sizeError;
    // For a file that does not exist yet, file_size sets the error code, so a first run passes
    // this test and the file is created below.
    if (std::filesystem::file_size(filePath_, sizeError) == 0 && !sizeError) {
        reason = "the file is empty";
        return Opened::damaged;
    }
    int result = sqlite3_open_v2(filePath_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message comes in as a string of its own because sqlite3_errmsg points into the
    // connection, which close() destroys. `foreign` marks a sound database that is still to be
    // replaced.
    auto failed = [&](int code, std::string why, bool foreign = false) {
        reason = std::move(why);
        close();
        return isDamage(code) || foreign ? Opened::damaged : Opened::unusable;
    };
    if (result != SQLITE_OK) {
        // A failed open usually still leaves a connection, which holds the message and has to be
        // closed; without one only the code can be put into words.
        return failed(result, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(result));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, readWaitMs);

    // A rollback journal leaves one file at rest; FULL syncing makes each commit durable.
    for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
        result = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) {
            return failed(result, sqlite3_errmsg(db_));
        }
    }

    sqlite3_stmt* check = nullptr;
    result = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (result != SQLITE_OK) {
        return failed(result, sqlite3_errmsg(db_));
    }
    // One step is enough: a sound file gives the single row "ok", and otherwise the first row
    // already names a problem.
    result = sqlite3_step(check);
    std::string verdict;
    if (result == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        // Copied before the statement is finalized, since the text belongs to it.
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (result != SQLITE_ROW) {
        return failed(result, sqlite3_errmsg(db_));
    }
    if (verdict != "ok") {
        return failed(SQLITE_CORRUPT, "integrity check: " + verdict);
    }

    // The value column has no declared type, so integers and blobs are stored just as they are
    // bound. An existing table of this name is left alone even if its columns differ; preparing
    // the statements below finds that out.
    result = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        return failed(result, sqlite3_errmsg(db_));
    }
    result =
        sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_prepare_v2(db_,
                                    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                    -1, &upsert_, nullptr);
    }
    if (result != SQLITE_OK) {
        // A readable database whose settings table is not ours.
        return failed(result, std::string("unexpected layout: ") + sqlite3_errmsg(db_),
                      (result & 0xFF) == SQLITE_ERROR);
    }
    // Set last, so a store that failed on the way does not count as durable.
    durable_ = true;
    return Opened::ok;
}

// Gives reads and writes the same two statements as the file does, so they need no case of their
// own. durable_ stays false from close(), which makes flush report false although the values can
// be read back during the run. If this fails too, the null statements make reads return defaults
// and writes fail.
bool SqliteSettingsStore::openInMemory() {
    close();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        log("Settings store: cannot keep settings even in memory; defaults are used");
        close();
        return false;
    }
    return true;
}

// Statements are finalized before their connection is closed. Null handles are accepted and the
// members are reset, so it can be called again at any stage, as openFile and the destructor do.
void SqliteSettingsStore::close() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    durable_ = false;
}

void SqliteSettingsStore::moveDamagedFileAside(const std::string& reason) {
    // The connection has to let go of the file before it is renamed, or it would go on using the
    // file under its new name.
    close();
    const std::string base = filePath_.string() + ".damaged-" + utcStamp();
    std::filesystem::path aside = base;
    std::error_code error;
    // Two damaged files within one second would get the same name, and rename could replace the
    // first; the second becomes "-2", the next "-3". If the check itself fails, exists returns
    // false and the loop ends.
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(filePath_, aside, error);
    if (error) {
        log("Settings store: " + quoted(filePath_) + " is damaged (" + reason +
            ") and cannot be moved aside (" + error.message() + ")");
        return;
    }
    // A journal left beside a fresh store would be replayed into it; it goes with its file.
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path from = filePath_.string() + sidecar;
        if (std::filesystem::exists(from, error)) {
            // Takes the new name plus the same suffix, so the journal still matches the file kept
            // aside. If it cannot be moved it is deleted, since it must not stay beside the fresh
            // store.
            std::filesystem::rename(from, aside.string() + sidecar, error);
            if (error) {
                std::filesystem::remove(from, error);
            }
        }
    }
    log("Settings store: " + quoted(filePath_) + " is damaged (" + reason + "); it is kept as " +
        quoted(aside) + " and the game goes on with default settings");
}

// Decides what follows a failed statement, and returns true when the caller should try again.
// Damage replaces the store, with an empty file or with memory; any other trouble leaves the file
// in place and is only logged.
bool SqliteSettingsStore::checkResult(int result, const char* action, std::string_view key) {
    // Copied now, because moving the file aside closes the connection that owns the text.
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    if (!isDamage(result)) {
        // A store that stays locked or full is tried again and again; it is said once.
        std::string line = std::string("Settings store: cannot ") + action + " \"" +
                           std::string(key) + "\": " + message;
        if (line != lastProblem_) {
            log(line);
            lastProblem_ = std::move(line);
        }
        return false;
    }
    moveDamagedFileAside(message);
    std::string reason;
    if (openFile(reason) != Opened::ok) {
        log("Settings store: cannot start again at " + quoted(filePath_) + " (" + reason +
            "); settings are kept for this run only");
        openInMemory();
    }
    // Also returned when even memory failed: the statements are null then, and the caller's loop
    // ends by its own condition.
    return true;
}

// Runs the select and lets readColumn convert the value, with the default for an absent key or a
// NULL. At most two attempts are made: if the first finds damage, checkResult replaces the store,
// and the second looks in the new, empty one and gives the default.
template <typename Read, typename Value>
Value SqliteSettingsStore::read(std::string_view key, Value defaultValue, Read readColumn) {
    for (int attempt = 0; attempt < 2 && select_ != nullptr; ++attempt) {
        sqlite3_busy_timeout(db_, readWaitMs);
        // The length is passed explicitly, so a key may contain null characters, and
        // SQLITE_TRANSIENT makes SQLite copy the bytes.
        sqlite3_bind_text(select_, 1, bytesOf(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int result = sqlite3_step(select_);
        Value value = defaultValue;
        if (result == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL) {
            // Must come before the reset, after which the column's data is no longer valid. The
            // reset also ends the read and releases its lock on the file.
            value = readColumn(select_);
        }
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        if (result == SQLITE_ROW || result == SQLITE_DONE) {
            return value;
        }
        if (!checkResult(result, "read", key)) {
            break;
        }
    }
    return defaultValue;
}

// Runs the upsert, with `bind` filling the second parameter. There is no explicit transaction, so
// SQLITE_DONE means that this one value has been committed. After damage the value is written
// again into the replacement store, so the setting being saved is kept though the older ones are
// gone.
template <typename Bind>
void SqliteSettingsStore::write(std::string_view key, Bind bind) {
    for (int attempt = 0; attempt < 2 && upsert_ != nullptr; ++attempt) {
        sqlite3_busy_timeout(db_, writeWaitMs);
        sqlite3_bind_text(upsert_, 1, bytesOf(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bind(upsert_);
        const int result = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (result == SQLITE_DONE) {
            // Trouble that comes back after a good write is news again and gets logged, even in
            // the same words.
            lastProblem_.clear();
            return;
        }
        if (!checkResult(result, "write", key)) {
            break;
        }
    }
    // Remembered until the next flush, since the setters return nothing.
    writeFailed_ = true;
}

int SqliteSettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    return read(key, defaultValue, [](sqlite3_stmt* statement) {
        const sqlite3_int64 stored = sqlite3_column_int64(statement, 0);
        // A stored number may be wider than int. The clamp turns 3000000000 into 2147483647, where
        // a plain cast would typically give -1294967296.
        return static_cast<int>(std::clamp<sqlite3_int64>(stored, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    });
}

bool SqliteSettingsStore::getBoolForKey(std::string_view key, bool defaultValue) {
    return read(key, defaultValue,
                [](sqlite3_stmt* statement) { return sqlite3_column_int64(statement, 0) != 0; });
}

std::string SqliteSettingsStore::getStringForKey(std::string_view key,
                                                 std::string_view defaultValue) {
    return read(key, std::string(defaultValue), [](sqlite3_stmt* statement) {
        const void* bytes = sqlite3_column_blob(statement, 0);
        const int length = sqlite3_column_bytes(statement, 0);
        // SQLite returns a null pointer for a blob of no length. That is a stored empty string, so
        // it comes back as one and not as the default.
        return bytes != nullptr
                   ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(length))
                   : std::string();
    });
}

void SqliteSettingsStore::setIntegerForKey(std::string_view key, int value) {
    write(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 2, value); });
}

void SqliteSettingsStore::setBoolForKey(std::string_view key, bool value) {
    write(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 2, value ? 1 : 0); });
}

void SqliteSettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    write(key, [value](sqlite3_stmt* statement) {
        // Bound as a blob so that the bytes come back unchanged, null characters included. The
        // pointer must not be null, or an empty value would be stored as NULL and read back as the
        // default.
        sqlite3_bind_blob64(statement, 2, bytesOf(value), value.size(), SQLITE_TRANSIENT);
    });
}

bool SqliteSettingsStore::flush() {
    // Each write has already been committed and synced; what is left is to report whether
    // all of them reached the file.
    const bool allWritten = durable_ && !writeFailed_;
    // Each report covers the writes since the previous flush: after one failed write the first
    // flush returns false, and the next returns true if the store is durable and nothing failed in
    // between.
    writeFailed_ = false;
    return allWritten;
}

}  // namespace engine
