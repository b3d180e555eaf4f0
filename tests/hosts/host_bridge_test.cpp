/*
 * Exercises the two directions between game and host: PlatformCalls forwards calls to the
 * installed HostBridge, and HostHooks lets the host run callbacks set by the game. Both sides keep
 * their state for the whole process, so the tests set or clear what they depend on before making
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "app/HostHooks.h"
#include "app/PlatformCalls.h"
#include "tests/hosts/RecordedLog.h"

namespace {

// A host that records what reaches it.
class RecordingHost : public HostBridge {
  public:
    explicit RecordingHost(std::vector<std::string>& calls) : calls_(calls) {}
    std::string getLocalizationStr(std::string_view key) override { return std::string(key); }
    void openURL(std::string_view url) override { calls_.push_back("openURL " + std::string(url)); }
    bool showFlurry() override {
        calls_.emplace_back("showFlurry");
        return true;
    }

  private:
    // Refers to the test's own list, because the host is handed over to install and the test has
    // no other hold on it. The list must outlive the installed host.
    std::vector<std::string>& calls_;
};

TEST(PlatformCallsHost, PassesAddressesAndTheAnalyticsHookToTheHost) {
    std::vector<std::string> calls;
    HostBridge::install(std::make_unique<RecordingHost>(calls));
    PlatformCalls::OpenURL("https://tallowbys.example/%s%n");
    EXPECT_TRUE(PlatformCalls::showFlurry());
    // Removes the host while the list it refers to still exists; the recorded calls stay readable.
    HostBridge::install(nullptr);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"openURL https://tallowbys.example/%s%n", "showFlurry"}));
}

TEST(PlatformCallsHost, WithoutAHostOrAnAddressTheCallsAreLogged) {
    HostBridge::install(nullptr);
    RecordedLog log;
    PlatformCalls::OpenURL("https://tallowbys.example/%s%n");
    PlatformCalls::OpenURL(nullptr);
    EXPECT_FALSE(PlatformCalls::showFlurry());
    const std::vector<std::string> lines = log.take();
    // One line each for the address, the null address and showFlurry.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("https://tallowbys.example/%s%n"), std::string::npos);
}

TEST(HostHooks, WithoutHooksTheHostsCallsAreHarmless) {
    HostHooks::setCloseApp({});
    HostHooks::setInMainMenu({});
    RecordedLog log;
    HostHooks::closeApp();
    EXPECT_FALSE(HostHooks::inMainMenu());
    EXPECT_EQ(log.take().size(), 1u);
}

TEST(HostHooks, AHookMayReplaceTheHooksWhileItRuns) {
    // The menu's close hook may well clear the hooks as the application ends; the running hook
    // must survive being replaced.
    std::vector<std::string> events;
    // After the reset below, the hook's captured copy is the only owner of this string. If
    // replacing the hook destroyed the running one, the last line of the hook would read freed
    // memory.
    auto owner = std::make_shared<std::string>("menu");
    HostHooks::setCloseApp([owner, &events] {
        HostHooks::setCloseApp({});
        HostHooks::setInMainMenu({});
        events.push_back("closed by " + *owner);
    });
    owner.reset();
    HostHooks::setInMainMenu([] { return true; });
    EXPECT_TRUE(HostHooks::inMainMenu());
    HostHooks::closeApp();
    // The first call cleared the hook, so this one must add no second event.
    HostHooks::closeApp();
    EXPECT_FALSE(HostHooks::inMainMenu());
    EXPECT_EQ(events, (std::vector<std::string>{"closed by menu"}));
}

}  // namespace
