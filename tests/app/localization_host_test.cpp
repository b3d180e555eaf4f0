/*
 * Checks what Localization::getString gives back with a host installed, with none, and for a null
 * key. HostBridge::install puts one host in place for the code under test, so the fixture's
 * TearDown takes it out again after each test. The fake host notes the keys it is asked for in a
 * vector owned by the test, which shows the question as well as the answer.
 */
#include "app/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "engine/base/Log.h"

namespace {

// A host answering every key with a fixed text, recording the keys it is asked for.
class AnsweringHost : public HostBridge {
  public:
    AnsweringHost(std::string answer, std::vector<std::string>& keys)
        : answer_(std::move(answer)), keys_(keys) {}
    std::string getLocalizationStr(std::string_view key) override {
        keys_.emplace_back(key);
        return answer_;
    }
    void openURL(std::string_view) override {}
    bool showFlurry() override { return false; }

  private:
    std::string answer_;
    // A reference, because the host itself is moved into HostBridge while the test still has to
    // read the keys.
    std::vector<std::string>& keys_;
};

class LocalizationTest : public ::testing::Test {
  protected:
    void TearDown() override { HostBridge::install(nullptr); }
};

TEST_F(LocalizationTest, TheHostsTextComesBackAsItIsEvenWhenItLooksLikeAFormat) {
    std::vector<std::string> keys;
    // A printf-style pass over this text would change it; the multi-byte characters at the end
    // must come through unsplit.
    const std::string text =
        "%s%n%d%%\xF0\x9F\x8E\xB2 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    HostBridge::install(std::make_unique<AnsweringHost>(text, keys));
    EXPECT_EQ(Localization::getString("CPU_NAME"), text);
    const std::string builtKey = std::string("MENU_BUTTON_") + std::to_string(3);
    EXPECT_EQ(Localization::getString(builtKey), text);
    EXPECT_EQ(keys, (std::vector<std::string>{"CPU_NAME", "MENU_BUTTON_3"}));
}

TEST_F(LocalizationTest, WithoutAHostTheKeyIsShown) {
    HostBridge::install(nullptr);
    EXPECT_EQ(Localization::getString("UNDO"), "UNDO");
    EXPECT_EQ(Localization::getString("%s%n"), "%s%n");
}

TEST_F(LocalizationTest, ANullKeyGivesAnEmptyTextAndALogLine) {
    std::vector<std::string> keys;
    HostBridge::install(std::make_unique<AnsweringHost>("text", keys));
    // Takes out what was recorded earlier, so that the size checked below counts this lookup
    // alone.
    engine::takeRecordedLog();
    EXPECT_EQ(Localization::getString(static_cast<const char*>(nullptr)), "");
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(engine::takeRecordedLog().size(), 1u);
}

}  // namespace
