/*
 * Checks two services that work without a headless session: the settings store, first the one in
 * place by default and then one the program installs, and the log's record of recent lines. Both
 * are shared by the whole process, so the settings test expects that no store was installed before
 * it, and the log test empties the record before it counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/storage/MemorySettingsStore.h"

using namespace engine;

namespace {

// Counts flushes in the caller's variable, because the store itself is handed over to the Engine.
// That variable must outlive the last flush.
class CountingStore : public MemorySettingsStore {
  public:
    explicit CountingStore(int* flushes) : flushes_(flushes) {}
    bool flush() override {
        ++*flushes_;
        return true;
    }

  private:
    int* flushes_;
};

TEST(Settings, ReadsGiveDefaultsUntilTheProgramInstallsItsStore) {
    SettingsStore& fallback = Engine::settings();
    EXPECT_EQ(fallback.getIntegerForKey("cpuLevel", 2), 2);
    EXPECT_FALSE(fallback.getBoolForKey("classicTheme"));
    // The explicit length keeps the zero byte; without it the string would end after two bytes.
    fallback.setStringForKey("cpuData", std::string("\x08\x09\0z", 4));
    EXPECT_EQ(fallback.getStringForKey("cpuData"), std::string("\x08\x09\0z", 4))
        << "byte for byte";
    EXPECT_EQ(fallback.getIntegerForKey("cpuData", 7), 7) << "a string is not an integer";
    EXPECT_FALSE(fallback.flush()) << "memory never reaches a disk";

    int flushes = 0;
    Engine::setSettingsStore(std::make_unique<CountingStore>(&flushes));
    Engine::settings().setBoolForKey("classicTheme", true);
    EXPECT_TRUE(Engine::settings().flush());
    EXPECT_TRUE(Engine::settings().getBoolForKey("classicTheme"));
    EXPECT_EQ(flushes, 1);
}

TEST(Log, LinesAreRecordedUntilTakenAndOutsideTextsStayText) {
    setLogEcho(false);
    takeRecordedLog();
    log("x = %d, y = %d", 3, 4);
    const char* fromOutside = "100%s of %n nothing";
    // Passed as an argument, the outside text is copied as it stands; used as the format, its %s
    // and %n would be acted on.
    log("%s", fromOutside);
    log("trailing line feed\n");
    std::vector<std::string> lines = takeRecordedLog();
    EXPECT_EQ(lines, (std::vector<std::string>{"x = 3, y = 4", fromOutside, "trailing line feed"}));
    EXPECT_TRUE(takeRecordedLog().empty());

    // Long enough to show up a small fixed formatting buffer.
    std::string longLine(3000, 'a');
    log("%s", longLine.c_str());
    EXPECT_EQ(takeRecordedLog().front().size(), 3000u);

    for (std::size_t i = 0; i < recordedLogLimit + 5; ++i) {
        log("line %zu", i);
    }
    lines = takeRecordedLog();
    ASSERT_EQ(lines.size(), recordedLogLimit);
    EXPECT_EQ(lines.front(), "line 5") << "the oldest go first";
}

}  // namespace
