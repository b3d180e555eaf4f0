#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessSession.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "tests/matches/ScriptedMatchService.h"

// Boots the real engine headless (640 x 1136 design points, a fixed frame step of 1/60 s) with
// the built assets and the English string tables, a scene to put tiles and lists in, and a
// match service that yields the matches a test gives it.
class MatchesFixture : public ::testing::Test {
  public:
    enum class Theme { modern, classic };

  protected:
    void SetUp() override;
    void TearDown() override;

    // The theme the menu reports, with its atlas loaded.
    void useTheme(Theme theme);
    ScriptedMatchService::Match& addMatch(const std::string& matchId,
                                          ScriptedMatchService::Match match);

    void step(int frames = 1);
    void advance(double seconds);

    std::string text(const char* key) const;
    bool saveScreenshot(const std::string& fileName);

    std::unique_ptr<engine::HeadlessSession> session_;
    engine::RefPtr<engine::Scene> scene_;
    ScriptedMatchService* service_ = nullptr;
};
