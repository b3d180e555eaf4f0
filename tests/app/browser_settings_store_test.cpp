#include "engine/backend/web/BrowserSettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlatformCalls.h"

namespace {

using engine::BrowserSettingsStore;
using engine::BrowserStorage;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Outcome = BrowserStorage::Outcome;

// The browser's storage without a browser: a map of texts that can be made to refuse reads or
// writes the way a browser does (full, blocked), with the browser's words.
class StorageStandIn final : public BrowserStorage {
  public:
    struct State {
        std::map<std::string, std::string> items;
        Outcome reads = Outcome::ok;
        Outcome writes = Outcome::ok;
        // Counts attempts, refused ones included; removals are not counted.
        int writeCalls = 0;
    };
    explicit StorageStandIn(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The refusal comes before the lookup, so a blocked storage reports blocked even for a key
    // that is missing. A missing key gives absent, which keeps it distinct from a key holding an
    // empty text.
    Read read(std::string_view key) override {
        if (state_->reads != Outcome::ok) {
            return {state_->reads, {}};
        }
        const auto found = state_->items.find(std::string(key));
        if (found == state_->items.end()) {
            return {Outcome::absent, {}};
        }
        return {Outcome::ok, found->second};
    }
    Outcome write(std::string_view key, std::string_view text) override {
        ++state_->writeCalls;
        if (state_->writes != Outcome::ok) {
            return state_->writes;
        }
        state_->items[std::string(key)] = std::string(text);
        return Outcome::ok;
    }
    // Shares the outcome set for writes, so a full or blocked storage refuses removals too and the
    // item stays. Removing a missing key is ok.
    Outcome remove(std::string_view key) override {
        if (state_->writes != Outcome::ok) {
            return state_->writes;
        }
        state_->items.erase(std::string(key));
        return Outcome::ok;
    }
    // A write refusal takes precedence over a read refusal when both are set.
    std::string lastError() const override {
        switch (state_->writes != Outcome::ok ? state_->writes : state_->reads) {
            case Outcome::full:
                return "QuotaExceededError: the quota has been exceeded";
            case Outcome::blocked:
                return "SecurityError: access is denied for this document";
            default:
                return {};
        }
    }

  private:
    std::shared_ptr<State> state_;
};

// The counter is an int because a char could not reach 256 and the loop would not end. The result
// has 256 bytes, from 00 to ff.
std::string everyByte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

class BrowserStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<BrowserSettingsStore> open() {
        return BrowserSettingsStore::open(std::make_unique<StorageStandIn>(state),
                                          [this](const std::string& line) { lines.push_back(line); });
    }

    std::shared_ptr<StorageStandIn::State> state = std::make_shared<StorageStandIn::State>();
    std::vector<std::string> lines;
};

TEST_F(BrowserStoreTest, ValuesComeBackExactlyAfterTheStoreIsOpenedAgain) {
    // The length is given because the fifth byte is zero: without it the string would stop after
    // four bytes.
    const std::string record("\x09\x08\x33\x54\x00\xff\xc3\xa9", 8);
    {
        auto store = open();
        store->setIntegerForKey("cpuLevel", 3);
        // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit in an
        // int literal.
        store->setIntegerForKey("negative", -2147483647 - 1);
        store->setBoolForKey("classicTheme", true);
        store->setStringForKey("cpuData", record);
        store->setStringForKey("every", everyByte());
        store->setStringForKey("empty", "");
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(store->isDurable());
    }
    // The first store is gone by now, so these values have to come back through the shared items.
    auto store = open();
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 3);
    EXPECT_EQ(store->getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_TRUE(store->getBoolForKey("classicTheme"));
    EXPECT_EQ(store->getStringForKey("cpuData"), record);
    EXPECT_EQ(store->getStringForKey("every"), everyByte());
    // A stored empty string must win over the default, unlike the absent key below.
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getStringForKey("absent", "default"), "default");
    EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
    EXPECT_THAT(lines, IsEmpty());
}

TEST_F(BrowserStoreTest, EachValueIsPlainTextUnderTheGamesOwnKeys) {
    auto store = open();
    store->setIntegerForKey("cpuLevel", -12);
    store->setBoolForKey("classicTheme", false);
    store->setStringForKey("cpuData", std::string("\x08\x33\x0a", 3));
    // Comparing the whole map also catches stray extra keys. The three bytes 08 33 0a become six
    // lowercase hex digits after "s:".
    const std::map<std::string, std::string> expected = {
        {"reversi.cpuLevel", "i:-12"},
        {"reversi.classicTheme", "b:0"},
        {"reversi.cpuData", "s:08330a"},
    };
    EXPECT_EQ(state->items, expected);
}

TEST_F(BrowserStoreTest, ReadingTheStoredTexts) {
    struct Case {
        const char* text;
        std::optional<long long> number;
        std::optional<std::string> string;
    };
    // Both decoders run on every text, so a number must also be refused as a string and the
    // reverse. Hex digits of either case are read, but an odd count as in "s:0" is refused, and so
    // is a number too large for long long.
    const Case cases[] = {
        {"i:0", 0, std::nullopt},
        {"i:-7", -7, std::nullopt},
        {"b:1", 1, std::nullopt},
        {"b:0", 0, std::nullopt},
        {"s:", std::nullopt, ""},
        {"s:00FFab", std::nullopt, std::string("\x00\xff\xab", 3)},
        {"i:", std::nullopt, std::nullopt},
        {"i:12x", std::nullopt, std::nullopt},
        {"i:+1", std::nullopt, std::nullopt},
        {"i:99999999999999999999", std::nullopt, std::nullopt},
        {"b:2", std::nullopt, std::nullopt},
        {"s:0", std::nullopt, std::nullopt},
        {"s:0g", std::nullopt, std::nullopt},
        {"3", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BrowserSettingsStore::decodeNumber(c.text), c.number);
        EXPECT_EQ(BrowserSettingsStore::decodeString(c.text), c.string);
    }
}

TEST_F(BrowserStoreTest, ADamagedValueIsSaidKeptAsideAndReadsAsTheDefault) {
    state->items["reversi.cpuData"] = "0833";          // written by something else
    state->items["reversi.cpuLevel"] = "i:three";      // not a number
    state->items["reversi.classicTheme"] = "s:01";     // not a yes or no
    auto store = open();
    EXPECT_EQ(store->getStringForKey("cpuData"), "");
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 0);
    EXPECT_FALSE(store->getBoolForKey("classicTheme"));
    // An assertion that stops the test, since the lines are indexed next. They are expected in the
    // order of the reads above.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("\"cpuData\" is damaged"));
    EXPECT_THAT(lines[0], HasSubstr("\"reversi.cpuData.damaged\""));
    EXPECT_EQ(state->items["reversi.cpuData.damaged"], "0833") << "nothing is lost";
    // Uses count because indexing the map would itself create the missing key.
    EXPECT_EQ(state->items.count("reversi.cpuData"), 0u);
    EXPECT_EQ(state->items["reversi.cpuLevel.damaged"], "i:three");

    store->setStringForKey("cpuData", "\x33");
    EXPECT_EQ(store->getStringForKey("cpuData"), "\x33") << "the game goes on storing";
    EXPECT_TRUE(store->flush());
}

TEST_F(BrowserStoreTest, AFullStorageLeavesTheValueAsItWasSaysSoOnceAndFailsTheFlush) {
    auto store = open();
    store->setStringForKey("cpuData", "\x33");
    ASSERT_TRUE(store->flush());
    state->writes = Outcome::full;
    // Two refused writes in a row: the value stays at the single byte 33, and one log line covers
    // both.
    store->setStringForKey("cpuData", "\x33\x54");
    store->setStringForKey("cpuData", "\x33\x54\x55");
    EXPECT_EQ(store->getStringForKey("cpuData"), "\x33");
    EXPECT_FALSE(store->flush());
    ASSERT_EQ(lines.size(), 1u) << "the same problem is said once";
    EXPECT_THAT(lines[0], HasSubstr("cannot write \"cpuData\": the browser's storage is full"));
    EXPECT_THAT(lines[0], HasSubstr("QuotaExceededError"));

    state->writes = Outcome::ok;
    store->setStringForKey("cpuData", "\x33\x54");
    EXPECT_TRUE(store->flush()) << "a write that gets through again";
    EXPECT_EQ(store->getStringForKey("cpuData"), "\x33\x54");
}

TEST_F(BrowserStoreTest, ABlockedStorageKeepsTheValuesInMemoryForThisRun) {
    state->reads = Outcome::blocked;
    state->writes = Outcome::blocked;
    auto store = open();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("cannot use the browser's storage"));
    EXPECT_THAT(lines[0], HasSubstr("SecurityError"));
    EXPECT_THAT(lines[0], HasSubstr("kept for this run only"));
    EXPECT_FALSE(store->isDurable());
    EXPECT_EQ(store->getIntegerForKey("cpuLevel", 1), 1);
    store->setIntegerForKey("cpuLevel", 2);
    store->setStringForKey("cpuData", "\x33");
    EXPECT_EQ(store->getIntegerForKey("cpuLevel"), 2);
    EXPECT_EQ(store->getStringForKey("cpuData"), "\x33");
    EXPECT_FALSE(store->flush());
    // The refused read is enough to give up on the storage, so not even a trial write is made.
    EXPECT_EQ(state->writeCalls, 0) << "the browser is not asked again";
    EXPECT_EQ(lines.size(), 1u);
}

// The game on a full browser storage: its moves stay in memory and it knows they are not
// stored, as on a full disk.
TEST_F(BrowserStoreTest, TheGameKeepsItsMovesWhenTheStorageIsFull) {
    auto store = open();
    PlatformCalls::setLogSink([](const std::string&) {});
    PlatformCalls::setStore(store.get());
    PlatformCalls::addCpuData('\x54');
    EXPECT_FALSE(PlatformCalls::hasUnsavedRecords());
    state->writes = Outcome::full;
    // Memory now holds 54 53 while the storage still has "s:54"; the later save writes the whole
    // record, not just the missing byte.
    PlatformCalls::addCpuData('\x53');
    EXPECT_TRUE(PlatformCalls::hasUnsavedRecords());
    EXPECT_EQ(PlatformCalls::getCpuData(), "\x54\x53");
    state->writes = Outcome::ok;
    EXPECT_TRUE(PlatformCalls::saveUnsavedRecords());
    EXPECT_EQ(state->items["reversi.cpuData"], "s:5453");
    // PlatformCalls was handed a raw pointer, so it is cleared before the local store is destroyed
    // at the end of the test.
    PlatformCalls::setStore(nullptr);
    PlatformCalls::setLogSink({});
}

}  // namespace
