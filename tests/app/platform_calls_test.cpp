/*
 * Drives the static functions of PlatformCalls against two stores: one in memory that journals
 * writes and can fail flushes, and a real SQLite one in a temporary folder. PlatformCalls holds
 * the store and the log sink as shared state, so each fixture installs them in SetUp and takes
 * them out in TearDown, before its own members are destroyed. The memory store shows the order of
 * writes and the exact bytes, the SQLite one what locks and restarts do. The last test forks a
 * child that saves moves until it is killed, then reads its store.
 */
#include "app/PlatformCalls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/app/StoreLock.h"
#include "tests/app/TemporaryDirectory.h"
#include "tests/scenes/GameRecords.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Remembers the order of writes and flushes, to see that every write is flushed at once.
class JournalingStore : public engine::SettingsStore {
  public:
    int getIntegerForKey(std::string_view key, int defaultValue) override {
        // The maps are keyed by std::string and cannot be searched with a view, so the key is
        // copied first.
        const auto found = integers.find(std::string(key));
        return found == integers.end() ? defaultValue : found->second;
    }
    bool getBoolForKey(std::string_view key, bool defaultValue) override {
        // Bools live in the integer map as 0 or 1, and the default takes the same way: true goes
        // in as 1 and comes back as not zero.
        return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
    }
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) override {
        const auto found = strings.find(std::string(key));
        return found == strings.end() ? std::string(defaultValue) : found->second;
    }
    void setIntegerForKey(std::string_view key, int value) override {
        integers[std::string(key)] = value;
        journal.push_back("set " + std::string(key));
    }
    void setBoolForKey(std::string_view key, bool value) override {
        // Goes through the integer setter, so a bool write leaves one journal entry like the
        // others.
        setIntegerForKey(key, value ? 1 : 0);
    }
    void setStringForKey(std::string_view key, std::string_view value) override {
        strings[std::string(key)] = std::string(value);
        journal.push_back("set " + std::string(key));
    }
    // A failing flush is journaled too, and the maps keep what was set before it: only the answer
    // says that it failed. The count goes down with each failure, so flushes succeed again by
    // themselves.
    bool flush() override {
        journal.push_back("flush");
        if (failingFlushes > 0) {
            --failingFlushes;
            return false;
        }
        return true;
    }

    std::map<std::string, int> integers;
    std::map<std::string, std::string> strings;
    std::vector<std::string> journal;
    // The next flushes that report a write that did not get through.
    int failingFlushes = 0;
};

class PlatformCallsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformCalls::setStore(&store);
        PlatformCalls::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // PlatformCalls was given a plain pointer to the store and a lambda that captured the fixture;
    // neither may be used once the fixture is gone.
    void TearDown() override {
        PlatformCalls::setStore(nullptr);
        PlatformCalls::setLogSink(nullptr);
    }

    JournalingStore store;
    std::vector<std::string> logLines;
};

TEST_F(PlatformCallsTest, FirstRunReadsDefaults) {
    EXPECT_EQ(PlatformCalls::getCpuLevel(), 0);
    EXPECT_FALSE(PlatformCalls::isClassicSkin());
    EXPECT_EQ(PlatformCalls::getCpuData(), "");
    EXPECT_EQ(PlatformCalls::getProfyData(), "");
    EXPECT_EQ(PlatformCalls::getTwoPlayersData(), "");
}

TEST_F(PlatformCallsTest, EveryWriteIsFlushedAtOnceUnderItsKey) {
    PlatformCalls::setCpuLevel(2);
    PlatformCalls::setClassicSkin(true);
    PlatformCalls::addCpuData('T');
    PlatformCalls::addProfyData('T');
    PlatformCalls::addTwoPlayersData('T');
    PlatformCalls::undoCpuData();
    PlatformCalls::clearProfyData();
    PlatformCalls::clearTwoPlayersData();
    // The match is exact in content and order. Undo and clear show up as set as well, because they
    // write the record back under its key instead of removing the key.
    EXPECT_THAT(store.journal, ElementsAre("set cpuLevel", "flush", "set classicTheme", "flush",
                                           "set cpuData", "flush", "set profyData", "flush",
                                           "set twolayersData", "flush", "set cpuData", "flush",
                                           "set profyData", "flush", "set twolayersData", "flush"));
    EXPECT_EQ(PlatformCalls::getCpuLevel(), 2);
    EXPECT_TRUE(PlatformCalls::isClassicSkin());
}

// One row per setting of the settings page: its key, its value in a store that never had it,
// and its calls.
struct PlayerSetting {
    const char* key;
    bool absent;
    // Plain function pointers are enough, as the calls are static and need no object.
    bool (*get)();
    void (*set)(bool);
};

const PlayerSetting playerSettings[] = {
    {"soundOn", true, PlatformCalls::isSoundOn, PlatformCalls::setSoundOn},
    {"fastPace", false, PlatformCalls::isFastPace, PlatformCalls::setFastPace},
    {"moveHints", true, PlatformCalls::areMoveHintsShown, PlatformCalls::setMoveHintsShown},
    {"lastMoveMark", true, PlatformCalls::isLastMoveMarkShown, PlatformCalls::setLastMoveMarkShown},
};

class PlayerSettingTest : public PlatformCallsTest,
                          public ::testing::WithParamInterface<PlayerSetting> {};

TEST_P(PlayerSettingTest, AbsentReadsTheDefaultAndAChangeIsStoredFlushedAndToldOnce) {
    const PlayerSetting& setting = GetParam();
    int told = 0;
    // Starts at the old value, so a listener told before the change can be read back would leave
    // it wrong and fail the check below.
    bool valueWhenTold = setting.absent;
    const auto id = PlatformCalls::addSettingsListener([&] {
        ++told;
        valueWhenTold = setting.get();
    });
    EXPECT_EQ(setting.get(), setting.absent);

    setting.set(setting.absent);  // the value it already has: nothing to store or tell
    EXPECT_EQ(told, 0);
    setting.set(!setting.absent);
    EXPECT_EQ(setting.get(), !setting.absent);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(valueWhenTold, !setting.absent);
    // A setting that is on by default, such as soundOn, was switched off and holds 0; fastPace,
    // off by default, was switched on and holds 1.
    EXPECT_EQ(store.integers.at(setting.key), setting.absent ? 0 : 1);
    // One set and one flush in all: the earlier call with the unchanged value must have left
    // nothing in the journal.
    EXPECT_THAT(store.journal, ElementsAre("set " + std::string(setting.key), "flush"));

    PlatformCalls::removeSettingsListener(id);
    // The change itself still goes through after the removal; only the count of calls stays where
    // it was.
    setting.set(setting.absent);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(setting.get(), setting.absent);
}

TEST_P(PlayerSettingTest, AStoreFromBeforeTheSettingsKeepsItsValuesAndReadsTheDefault) {
    // Replaces the whole map, so the setting under test has no entry while the two older keys do.
    store.integers = {{"cpuLevel", 3}, {"classicTheme", 1}};
    EXPECT_EQ(GetParam().get(), GetParam().absent);
    EXPECT_EQ(PlatformCalls::getCpuLevel(), 3);
    EXPECT_TRUE(PlatformCalls::isClassicSkin());
}

// The key becomes the end of the test's name, where gtest takes letters and digits but no spaces
// or punctuation such as dots.
INSTANTIATE_TEST_SUITE_P(EverySetting, PlayerSettingTest, ::testing::ValuesIn(playerSettings),
                         [](const auto& row) { return std::string(row.param.key); });

TEST_F(PlatformCallsTest, EveryListenerIsToldAndOneMayRemoveItselfWhileTold) {
    std::vector<std::string> told;
    // Declared ahead of the listener, which captures it by reference and reads it only when told;
    // by then it holds the id that addSettingsListener returned.
    PlatformCalls::SettingsListenerId first = 0;
    first = PlatformCalls::addSettingsListener([&] {
        told.push_back("first");
        PlatformCalls::removeSettingsListener(first);
    });
    const auto second = PlatformCalls::addSettingsListener([&] { told.push_back("second"); });
    PlatformCalls::setSoundOn(false);
    PlatformCalls::setFastPace(true);
    // The first change reaches both listeners in the order they were added, though the first
    // removes itself on the way. The second change reaches only the one that is left.
    EXPECT_THAT(told, ElementsAre("first", "second", "second"));
    PlatformCalls::removeSettingsListener(second);
    PlatformCalls::removeSettingsListener(12345);  // unknown: ignored
}

TEST_F(PlatformCallsTest, RecordsGrowByOneByteAndKeepControlBytes) {
    // A whole game with the corner byte 0x08 and a pass 0x09 in it.
    const std::string game = records::nobodyCanMove;
    for (char move : game) {
        PlatformCalls::addCpuData(move);
    }
    PlatformCalls::addProfyData('\x09');
    PlatformCalls::addProfyData('T');
    PlatformCalls::addTwoPlayersData('C');
    EXPECT_EQ(PlatformCalls::getCpuData(), game);
    // The hex escape ends after 09, since T is no hex digit: the text is two bytes long.
    EXPECT_EQ(PlatformCalls::getProfyData(), "\x09T");
    EXPECT_EQ(store.strings["twolayersData"], "C");
    PlatformCalls::clearCpuData();
    EXPECT_EQ(PlatformCalls::getCpuData(), "");
    EXPECT_THAT(logLines, IsEmpty());
}

TEST_F(PlatformCallsTest, AZeroByteIsStoredAsTheCornerByte) {
    PlatformCalls::addProfyData('T');
    // The zero byte goes in as 0x08, so T followed by zero is stored as the two bytes 54 08.
    PlatformCalls::addProfyData('\0');
    EXPECT_EQ(store.strings["profyData"], "T\x08");
}

// Undo takes two bytes off the end, whatever they are, and leaves records of fewer than two bytes
// alone: TSR5 becomes TS, TSR becomes T, and a lone 0x09 stays. Even when nothing is dropped the
// record is written and flushed, so the journal is the same for each case.
TEST_F(PlatformCallsTest, UndoDropsTheLastPairOrStoresShortRecordsBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"\x09", "\x09"}, {"\x09\x54", ""}, {"TS", ""}, {"TSR5", "TS"}, {"TSR", "T"}};
    for (const auto& [before, after] : cases) {
        store.strings["cpuData"] = before;
        store.strings["profyData"] = before;
        // The journal would otherwise still hold the entries of the case before, and the exact
        // match below would fail.
        store.journal.clear();
        EXPECT_EQ(PlatformCalls::undoCpuData(), after);
        EXPECT_EQ(PlatformCalls::undoProfyData(), after);
        EXPECT_EQ(store.strings["cpuData"], after);
        EXPECT_EQ(store.strings["profyData"], after);
        EXPECT_THAT(store.journal, ElementsAre("set cpuData", "flush", "set profyData", "flush"));
    }
}

TEST_F(PlatformCallsTest, ALevelOutsideTheTablesIsBroughtBackWithALogLine) {
    // Levels run from 0 to 4: 77 is brought down to 4 and -3 up to 0, each with one log line,
    // while 4 is in range and passes without one.
    const std::pair<int, int> cases[] = {{77, 4}, {-3, 0}, {4, 4}};
    for (auto [stored, read] : cases) {
        store.integers["cpuLevel"] = stored;
        logLines.clear();
        EXPECT_EQ(PlatformCalls::getCpuLevel(), read);
        EXPECT_EQ(logLines.size(), stored == read ? 0u : 1u);
    }
    // The setter limits the level as well, so 12 never reaches the store.
    PlatformCalls::setCpuLevel(12);
    EXPECT_EQ(store.integers["cpuLevel"], 4);
}

TEST_F(PlatformCallsTest, WithoutAStoreReadsAreDefaultsAndWritesAreDroppedWithALogLine) {
    PlatformCalls::setStore(nullptr);
    PlatformCalls::addCpuData('T');
    PlatformCalls::setCpuLevel(3);
    EXPECT_EQ(PlatformCalls::getCpuData(), "");
    EXPECT_EQ(PlatformCalls::getCpuLevel(), 0);
    EXPECT_EQ(PlatformCalls::undoCpuData(), "");
    // An upper bound instead of an exact count, because an earlier use in the same process may
    // already have produced the line.
    EXPECT_LE(logLines.size(), 1u);  // said once per run at most
}

TEST_F(PlatformCallsTest, AWriteThatFailsOnceIsTriedAgainAtOnce) {
    PlatformCalls::addCpuData('T');
    // Just the next flush fails, so the second try made within the same addCpuData call gets
    // through. Nothing is left unsaved, and a failure mended this way is not logged.
    store.failingFlushes = 1;
    PlatformCalls::addCpuData('S');
    EXPECT_FALSE(PlatformCalls::hasUnsavedRecords());
    EXPECT_EQ(store.strings["cpuData"], "TS");
    EXPECT_THAT(logLines, IsEmpty());
}

// Records no legal game writes, as a damaged store or another program may leave them: each is
// kept aside for a developer and the mode starts a new game.
TEST_F(PlatformCallsTest, ARecordNoLegalGameWritesIsSetAsideWithItsBytes) {
    struct Case {
        const char* key;
        std::string (*read)();
        // A std::string with its own length, as one of the records has a zero byte in it, where a
        // C string would end.
        std::string record;
        // The record's bytes with two hex digits each, as the log line has to show them: 0x54 0x80
        // is 5480.
        const char* hex;
    };
    const Case cases[] = {
        {"cpuData", PlatformCalls::getCpuData, "\x54\x80", "5480"},
        {"profyData", PlatformCalls::getProfyData, "\x54\x09", "5409"},
        {"twolayersData", PlatformCalls::getTwoPlayersData, "TST", "545354"},
        {"cpuData", PlatformCalls::getCpuData, std::string("T\x00", 2), "5400"},
    };
    for (const Case& c : cases) {
        store.strings[c.key] = c.record;
        logLines.clear();
        // The read does the work here: it returns an empty record, empties the stored one and puts
        // the old bytes under the key with .damaged added.
        EXPECT_EQ(c.read(), "") << c.hex;
        EXPECT_EQ(store.strings[c.key], "");
        // Two of the cases use cpuData, so this also shows that a later damaged record takes the
        // place of the one kept before.
        EXPECT_EQ(store.strings[std::string(c.key) + ".damaged"], c.record);
        ASSERT_EQ(logLines.size(), 1u) << c.hex;
        EXPECT_THAT(logLines[0], HasSubstr("damaged"));
        EXPECT_THAT(logLines[0], HasSubstr(c.hex));
    }
}

// A real store in a folder of its own, reopened as a restart of the game would.
class PlatformCallsOnSqliteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = open();
        PlatformCalls::setStore(store_.get());
        PlatformCalls::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        PlatformCalls::setSaveStateListener([this](bool stored) { told.push_back(stored); });
    }
    // The calls are cut off from the store, the sink and the listener first; store_ is closed only
    // afterwards, when the fixture is destroyed.
    void TearDown() override {
        PlatformCalls::setStore(nullptr);
        PlatformCalls::setLogSink(nullptr);
        PlatformCalls::setSaveStateListener(nullptr);
    }
    // Lines from the store itself are dropped here, so logLines holds only what PlatformCalls
    // says.
    std::unique_ptr<engine::SqliteSettingsStore> open() {
        return engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
    }
    // What a restart of the game finds.
    std::string storedAfterRestart(const char* key) {
        PlatformCalls::setStore(nullptr);
        store_.reset();
        return open()->getStringForKey(key);
    }
    // Needs store_ to be open, so it cannot be called after storedAfterRestart.
    std::filesystem::path file() const { return store_->filePath(); }

    // Declared before store_ and therefore destroyed after it, so the store is closed while its
    // folder object still exists.
    TemporaryDirectory folder_;
    std::unique_ptr<engine::SqliteSettingsStore> store_;
    std::vector<std::string> logLines;
    std::vector<bool> told;
};

TEST_F(PlatformCallsOnSqliteTest, MovesThatCannotBeStoredAreKeptAndTheNextMoveStoresThemAll) {
    const std::string game = records::wipeoutWin;
    for (std::size_t i = 0; i < 4; ++i) {
        PlatformCalls::addCpuData(game[i]);
    }
    {
        // While this lock is held the store takes no writes: moves 4 and 5 stay in memory, and the
        // record read back is still the first six bytes.
        const StoreLock lock(file());
        PlatformCalls::addCpuData(game[4]);
        PlatformCalls::addCpuData(game[5]);
        EXPECT_TRUE(PlatformCalls::hasUnsavedRecords());
        EXPECT_EQ(PlatformCalls::getCpuData(), game.substr(0, 6));
        EXPECT_FALSE(PlatformCalls::saveUnsavedRecords());
    }
    // Move 6 is the first after the lock is gone, and storing it brings the two waiting moves
    // along, since the whole record is written.
    for (std::size_t i = 6; i < game.size(); ++i) {
        PlatformCalls::addCpuData(game[i]);
    }
    EXPECT_FALSE(PlatformCalls::hasUnsavedRecords());
    // The listener hears of changes only: two failed moves and a failed save give a single false,
    // and the first success after them a single true. The four moves stored before the lock were
    // not reported.
    EXPECT_THAT(told, ElementsAre(false, true));
    EXPECT_THAT(logLines, Contains(HasSubstr("cannot be stored")));
    EXPECT_EQ(storedAfterRestart("cpuData"), game);
}

TEST_F(PlatformCallsOnSqliteTest, UnsavedRecordsAreStoredWholeAtALaterTryAndAClearStaysCleared) {
    for (char move : {'T', 'S'}) {
        PlatformCalls::addCpuData(move);
        PlatformCalls::addProfyData(move);
    }
    {
        const StoreLock lock(file());
        // The read two lines down has to come from the waiting record, because the store still
        // holds TS.
        PlatformCalls::addCpuData('R');
        // The clear cannot be stored either, so it must wait like a move does; if it were
        // forgotten, the old TS would come back at the next read.
        PlatformCalls::clearProfyData();
        EXPECT_EQ(PlatformCalls::getCpuData(), "TSR");
        // The menu offers no game to continue where the player's game has ended.
        EXPECT_EQ(PlatformCalls::getProfyData(), "");
    }
    EXPECT_TRUE(PlatformCalls::saveUnsavedRecords());
    EXPECT_FALSE(PlatformCalls::hasUnsavedRecords());
    // The default tells the two outcomes apart: an empty answer means an empty text was stored,
    // while a missing key would read as absent. It is asked before storedAfterRestart closes
    // store_.
    EXPECT_EQ(store_->getStringForKey("profyData", "absent"), "");
    EXPECT_EQ(storedAfterRestart("cpuData"), "TSR");
}

TEST_F(PlatformCallsOnSqliteTest, PlayerSettingsSurviveARestart) {
    // Each setting is moved away from its default, as a lost value would otherwise read the same
    // as a stored one.
    for (const PlayerSetting& setting : playerSettings) {
        setting.set(!setting.absent);
    }
    PlatformCalls::setStore(nullptr);
    store_.reset();
    store_ = open();
    // Given to PlatformCalls again, since the getters below would read defaults without a store.
    PlatformCalls::setStore(store_.get());
    for (const PlayerSetting& setting : playerSettings) {
        EXPECT_EQ(setting.get(), !setting.absent) << setting.key;
    }
}

TEST(PlatformCallsDataDirectoryTest, OptionThenXdgThenHome) {
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/player", 1);
    // A given directory is used as it is, while reversi is added to the one from XDG_DATA_HOME and
    // .local/share/reversi to HOME.
    EXPECT_EQ(PlatformCalls::dataDirectory("/given/dir"), "/given/dir");
    EXPECT_EQ(PlatformCalls::dataDirectory(), "/xdg/data/reversi");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(PlatformCalls::dataDirectory(), "/home/player/.local/share/reversi");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PlatformCalls::dataDirectory(), "/home/player/.local/share/reversi");
}

// A record byte for step i: moves and the two control bytes, never zero.
char recordByte(int i) {
    // The pattern repeats after eight steps. The two-player record starts three steps later, so
    // its first byte is S where the other has 0x09, and a mix-up of the records would show.
    const char bytes[] = {'\x09', 'T', '\x08', 'S', '\x77', '\x10', '\x09', '\x3C'};
    return bytes[i % 8];
}

// The game is killed (as a phone kills a background app) right after saving moves: every
// move that was flushed is there when the game comes back, and nothing else was damaged.
TEST(PlatformCallsDurabilityTest, FlushedMovesSurviveAKill) {
    TemporaryDirectory folder;
    // Carries the child's count of finished rounds to the parent.
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each process closes the end it does not use. With the parent's write end closed, its
        // read returns instead of waiting forever if the child dies early.
        close(acks[0]);
        // Opened in the child and not before the fork, because an SQLite connection must not be
        // carried over into another process.
        auto store = engine::SqliteSettingsStore::open(folder.path(), [](const std::string&) {});
        PlatformCalls::setStore(store.get());
        PlatformCalls::setClassicSkin(true);
        // The bound only makes sure that the child ends by itself if the parent never kills it.
        for (int i = 0; i < 100000; ++i) {
            PlatformCalls::addCpuData(recordByte(i));
            PlatformCalls::addTwoPlayersData(recordByte(i + 3));
            PlatformCalls::setCpuLevel(i % 4);
            // Sent after the three calls have returned, so the number n says that n bytes of each
            // record have been flushed.
            const int done = i + 1;
            if (write(acks[1], &done, sizeof done) != sizeof done) {
                // _exit leaves without running the exit handlers and stream flushes copied from
                // the test process.
                _exit(3);
            }
        }
        _exit(0);
    }
    close(acks[1]);
    const int wanted = 25;
    int acknowledged = 0;
    while (acknowledged < wanted) {
        int done = 0;
        // Numbers this small are written to a pipe in one piece, so a read gets a whole one; zero
        // or an error means that the child has stopped and fails the test.
        ASSERT_EQ(read(acks[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
        acknowledged = done;
    }
    // The child does not wait for the parent, so it may be well past round 25 by now; the sizes
    // below are checked as lower bounds.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that it no longer holds the store when it is opened
    // below.
    waitpid(child, &status, 0);
    close(acks[0]);
    // Confirms that the child died by a signal and had not finished its loop or failed on the
    // pipe.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::string> logLines;
    auto store = engine::SqliteSettingsStore::open(
        folder.path(), [&](const std::string& line) { logLines.push_back(line); });
    // The bytes are not a game the rules allow: they are read as the store keeps them.
    const std::string cpu = store->getStringForKey("cpuData");
    const std::string twoPlayers = store->getStringForKey("twolayersData");

    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(store->getBoolForKey("classicTheme"));
    ASSERT_GE(cpu.size(), static_cast<std::size_t>(wanted));
    // The child adds to cpuData first in each round, so the difference below is 0 or 1. Were the
    // two-player record the longer one, the unsigned difference would wrap to a huge number and
    // fail too.
    ASSERT_GE(twoPlayers.size(), static_cast<std::size_t>(wanted));
    // The two records were written in turn: the kill can fall between them, nowhere else.
    EXPECT_LE(cpu.size() - twoPlayers.size(), 1u);
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        ASSERT_EQ(cpu[i], recordByte(static_cast<int>(i))) << "byte " << i;
    }
    for (std::size_t i = 0; i < twoPlayers.size(); ++i) {
        ASSERT_EQ(twoPlayers[i], recordByte(static_cast<int>(i) + 3)) << "byte " << i;
    }
}

}  // namespace
