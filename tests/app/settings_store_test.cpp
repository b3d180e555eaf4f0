/*
 * Tests SqliteSettingsStore on real files: values across reopening, defaults, damaged files and a
 * folder that cannot be used. The fixture gives each test its own temporary folder and collects
 * the store's log lines, while the file helpers plant, read and list files behind the store's
 * back. A store is closed by letting its pointer go, and tests do so before opening the folder
 * again to see what reached the disk. The damage tests run one body over several ways of spoiling
 * the file.
 */
#include "engine/storage/SqliteSettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/TemporaryDirectory.h"

namespace {

using engine::SqliteSettingsStore;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// All 256 byte values in order, among them the zero byte and bytes that are not valid UTF-8 on
// their own.
std::string everyByte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Replaces the whole content or creates the file; binary mode keeps line feeds and other bytes
// from being translated.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that is missing or whose size cannot be read gives an empty string instead of an
// exception.
std::string readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::string bytes(error ? 0 : size, '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    // A directory is listed in no particular order, so the names are sorted to make comparisons
    // steady.
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<SqliteSettingsStore> open() {
        return SqliteSettingsStore::open(
            folder.path(), [this](const std::string& line) { logLines.push_back(line); });
    }
    std::filesystem::path storeFile() const {
        return folder.path() / SqliteSettingsStore::fileName;
    }

    TemporaryDirectory folder;
    std::vector<std::string> logLines;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopeningByteForByte) {
    const std::string record = std::string("\x09\x54\x08\x53", 4) + everyByte();
    {
        auto store = open();
        ASSERT_TRUE(store->isDurable());
        store->setIntegerForKey("cpuLevel", 3);
        // The smallest int, written as a difference because 2147483648 does not fit an int before
        // the minus is applied.
        store->setIntegerForKey("negative", -2147483647 - 1);
        store->setBoolForKey("classicTheme", true);
        store->setStringForKey("cpuData", record);
        store->setStringForKey("emptied", "");
        store->setStringForKey(std::string("key\x09with\x00bytes", 14), "odd key");
        EXPECT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 3);
    EXPECT_EQ(store->getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_TRUE(store->getBoolForKey("classicTheme"));
    EXPECT_EQ(store->getStringForKey("cpuData"), record);
    // A stored empty string is a value, not an absent key.
    EXPECT_EQ(store->getStringForKey("emptied", "default"), "");
    EXPECT_EQ(store->getStringForKey(std::string("key\x09with\x00bytes", 14)), "odd key");
    // A key that is only the beginning of a stored one is a different key and reads as absent.
    EXPECT_EQ(store->getStringForKey("key\x09with"), "");
    EXPECT_THAT(logLines, IsEmpty());
    // Nothing else lies in the folder, neither a side file of SQLite nor a store set aside, even
    // though the store is open.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::filesystem::path>{"settings.sqlite"});
}

TEST_F(SettingsStoreTest, AbsentKeysReadAsTheirDefaults) {
    auto store = open();
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 0);
    EXPECT_EQ(store->getIntegerForKey("cpuLevel", 7), 7);
    EXPECT_FALSE(store->getBoolForKey("classicTheme"));
    EXPECT_TRUE(store->getBoolForKey("classicTheme", true));
    EXPECT_EQ(store->getStringForKey("cpuData"), "");
    EXPECT_EQ(store->getStringForKey("cpuData", "x"), "x");
}

TEST_F(SettingsStoreTest, LaterWritesReplaceEarlierOnes) {
    auto store = open();
    store->setStringForKey("profyData", "TS");
    store->setStringForKey("profyData", "T");
    store->setIntegerForKey("cpuLevel", 1);
    store->setIntegerForKey("cpuLevel", 2);
    EXPECT_EQ(store->getStringForKey("profyData"), "T");
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 2);
}

TEST_F(SettingsStoreTest, CreatesMissingFolders) {
    const auto nested = folder.path() / "a" / "b";
    auto store = SqliteSettingsStore::open(nested, [](const std::string&) {});
    store->setBoolForKey("classicTheme", true);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(std::filesystem::exists(nested / "settings.sqlite"));
}

// Damaged store files, each as it might be found on a device.
struct Damage {
    const char* name;
    // Writes the spoiled file at the given path; its folder has to exist already.
    void (*make)(const std::filesystem::path& file);
};

void garbage(const std::filesystem::path& file) {
    writeFile(file, "these bytes are not a settings store\x01\x02\x03" + everyByte());
}

// Fills a real store with 300 values of 200 bytes, more than 60000 bytes in all, then cuts the
// file in half. What is left still reaches well past the bytes overwritten below.
void truncatedStore(const std::filesystem::path& file) {
    {
        auto store = SqliteSettingsStore::open(file.parent_path(), [](const std::string&) {});
        for (int i = 0; i < 300; ++i) {
            store->setStringForKey("key" + std::to_string(i), std::string(200, 'x'));
        }
    }
    const std::string bytes = readFile(file);
    std::string damaged = bytes.substr(0, bytes.size() / 2);
    // Scribble over the second page too, where the table's first tree page lives.
    for (std::size_t i = 4096; i < 4096 + 512 && i < damaged.size(); ++i) {
        damaged[i] = static_cast<char>(0xA5);
    }
    writeFile(file, damaged);
}

// A sound SQLite file whose settings table has other columns, so only a check of the layout can
// tell that it is not the store's own.
void foreignDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE settings(name, colour, size)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A file of no bytes at all: every value it held is gone.
void emptyFile(const std::filesystem::path& file) {
    // SQLite takes a file of no bytes for a new database, so opening it alone would not reveal the
    // loss.
    writeFile(file, "");
}

class DamagedSettingsStoreTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettingsStoreTest, IsKeptAsideAndAFreshStoreStarts) {
    GetParam().make(storeFile());
    // Read before the store is opened, because opening moves the file aside; the copy is compared
    // with these bytes below.
    const std::string damagedBytes = readFile(storeFile());
    logLines.clear();
    {
        auto store = open();
        EXPECT_TRUE(store->isDurable());
        EXPECT_EQ(store->getIntegerForKey("cpuLevel", 0), 0);
        // The truncated store did hold key1, so this shows that the fresh store takes nothing over
        // from the damaged one.
        EXPECT_EQ(store->getStringForKey("key1"), "");
        store->setStringForKey("cpuData", "TS");
        EXPECT_TRUE(store->flush());
    }
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("damaged"));
    EXPECT_THAT(logLines[0], HasSubstr("settings.sqlite.damaged-"));

    std::vector<std::filesystem::path> aside;
    for (const auto& name : filesIn(folder.path())) {
        // Finding the prefix at position 0 means that the name starts with it; the rest of the
        // name is left open.
        if (name.string().rfind("settings.sqlite.damaged-", 0) == 0) {
            aside.push_back(folder.path() / name);
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), damagedBytes);
    // Opened once more, the fresh store is accepted as it is and still has the value.
    EXPECT_EQ(open()->getStringForKey("cpuData"), "TS");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettingsStoreTest,
                         ::testing::Values(Damage{"Garbage", garbage},
                                           Damage{"Truncated", truncatedStore},
                                           Damage{"ForeignLayout", foreignDatabase},
                                           Damage{"Empty", emptyFile}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SettingsStoreTest, WithoutAUsableFolderValuesLastForTheRunAndFlushSaysSo) {
    // A plain file stands where the folder should be, so no folder can be made there. Values are
    // then held in memory, flush answers false, and the file in the way must keep its content.
    const auto notAFolder = folder.path() / "file";
    writeFile(notAFolder, "in the way");
    auto store = SqliteSettingsStore::open(
        notAFolder, [this](const std::string& line) { logLines.push_back(line); });
    EXPECT_FALSE(store->isDurable());
    store->setStringForKey("cpuData", "TS");
    EXPECT_EQ(store->getStringForKey("cpuData"), "TS");
    EXPECT_FALSE(store->flush());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("for this run only"));
    EXPECT_EQ(readFile(notAFolder), "in the way");
}

TEST_F(SettingsStoreTest, DamageFoundWhileRunningStartsAFreshStore) {
    auto store = open();
    store->setStringForKey("cpuData", "TS");
    // Another program overwrites the file under the running game.
    {
        // Opening for both reading and writing keeps the file's content, so the junk goes over its
        // first 8192 bytes while the store still has the file open.
        std::fstream file(storeFile(), std::ios::in | std::ios::out | std::ios::binary);
        const std::string junk(8192, '\x5A');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // The value written around the time the damage is noticed has to end up in the fresh store.
    // What became of the earlier cpuData is not checked.
    store->setStringForKey("profyData", "S");
    EXPECT_EQ(store->getStringForKey("profyData"), "S");
    EXPECT_THAT(logLines, ::testing::Contains(HasSubstr("damaged")));
    // Closed before the folder is opened again, so that the last read shows what is on disk.
    store.reset();
    EXPECT_EQ(open()->getStringForKey("profyData"), "S");
}

}  // namespace
