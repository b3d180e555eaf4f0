#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The settings store as one SQLite file in the user's data folder. Every write is its own
// committed transaction with full syncing, so a value is on disk when the call returns. Strings
// are kept as blobs, byte for byte.
//
// A file that is damaged, empty, or not a store of ours is renamed aside to
// "settings.sqlite.damaged-<UTC time>" and a fresh store is started with default values. When no
// file can be used at all (the folder cannot be created, the file cannot be opened), the values
// live in memory for this run only and flush() reports false. Either case is logged once. A
// write that fails (a full disk, another program holding the file for more than 25 ms) leaves
// the value as it was, logs once until a write gets through again, and makes flush() report
// false.
class SqliteSettingsStore final : public SettingsStore {
  public:
    using LogSink = std::function<void(const std::string& line)>;

    static constexpr const char* fileName = "settings.sqlite";

    // Never fails; without a sink, problems are written to standard error.
    static std::unique_ptr<SqliteSettingsStore> open(const std::filesystem::path& directory,
                                                     LogSink log = {});

    // Use open(); the tag keeps the constructor to this class.
    struct ConstructionTag {
        explicit ConstructionTag() = default;
    };
    SqliteSettingsStore(ConstructionTag, std::filesystem::path filePath, LogSink log);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int getIntegerForKey(std::string_view key, int defaultValue = 0) override;
    bool getBoolForKey(std::string_view key, bool defaultValue = false) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) override;

    void setIntegerForKey(std::string_view key, int value) override;
    void setBoolForKey(std::string_view key, bool value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;

    // True when every write since the last flush reached the file.
    bool flush() override;

    // False when the values are kept in memory only.
    bool isDurable() const { return durable_; }
    const std::filesystem::path& filePath() const { return filePath_; }

  private:
    enum class Opened { ok, damaged, unusable };

    void start();
    Opened openFile(std::string& reason);
    bool openInMemory();
    void close();
    void moveDamagedFileAside(const std::string& reason);
    // Handles a result code of a statement; a damaged file is replaced by a fresh store.
    bool checkResult(int result, const char* action, std::string_view key);

    template <typename Bind>
    void write(std::string_view key, Bind bind);

    template <typename Read, typename Value>
    Value read(std::string_view key, Value defaultValue, Read readColumn);

    void log(const std::string& line) const;

    std::filesystem::path filePath_;
    LogSink log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool durable_ = false;
    bool writeFailed_ = false;
    // The last problem logged since the last write that got through.
    std::string lastProblem_;
};

}  // namespace engine
