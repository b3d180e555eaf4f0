#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "hosts/common/StringTable.h"
#include "tests/e2e/support/GamePlayer.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"

// A test of whole program runs: a data folder of its own, the English texts, and sessions of
// the real program that start in that folder.
class E2eTest : public testing::Test {
  protected:
    void SetUp() override;

    // Starts the program; earlier sessions of the test should have finished.
    ProgramSession& start(const std::string& seed = "7", const std::string& language = "en");
    // Starts the program and waits for its main menu.
    ProgramSession& startAtMenu(const std::string& seed = "7");
    GamePlayer& player();
    // From the modern main page: opens a one-player game, chooses black and waits for the
    // player's first move; returns that state (null, with a failure, if any step went wrong).
    JsonValue openOnePlayerGameAsBlack();

    std::string text(const std::string& key) const;

    // Design points of the menu on a 640 x 1136 design resolution.
    static constexpr float cx = 320;
    static constexpr float cy = 568;
    // The n-th item (0..3) of the main page, by theme.
    static float modernItemY(int n) { return cy + 108 - 119.0f * static_cast<float>(n); }
    static float classicItemY(int n) { return cy + 82 - 110.0f * static_cast<float>(n); }

    TemporaryFolder folder_;
    std::optional<StringTable> texts_;
    std::unique_ptr<ProgramSession> session_;
    std::unique_ptr<GamePlayer> player_;
};
