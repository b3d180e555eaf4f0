#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

// Another program holding the settings store's write lock (another copy of the game, a backup
// tool) from construction until release(): the game's writes fail after their short wait while
// its reads still work.
class StoreLock {
  public:
    explicit StoreLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~StoreLock() { release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    void release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

  private:
    sqlite3* db_ = nullptr;
};
