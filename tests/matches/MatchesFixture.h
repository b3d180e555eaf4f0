#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/HeadlessSession.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/base/Vec2.h"
#include "tests/matches/ScriptedMatchService.h"

class MainMenu;
class MiniPreview;
class RollMenu;

// Boots the real engine headless (one engine for the whole test process, as the game has one
// for its whole run; 640 x 1136 design points, a fixed frame step of 1/60 s) with the built
// assets, the English string tables and a match service that yields the matches a test gives
// it. Tiles can be shown in a scene of their own, or the real main menu can be built and put
// on its match page, where the list is touched the way a player touches it.
class MatchesFixture : public ::testing::Test {
  public:
    enum class Theme { modern, classic };
    static constexpr double kFrame = 1.0 / 60.0;

    // Names a parameterised case after its theme ("Modern", "Classic") and, where a suite
    // has several cases per theme, after what else tells them apart.
    template <class Case>
    static std::string themeName(const Case& c) {
        return c.theme == Theme::classic ? "Classic" : "Modern";
    }
    struct ThemeCaseName {
        template <class Case>
        std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
            return themeName(param.param);
        }
    };

    // The frame the process's engine draws into; before the first test only.
    static void useFrameSize(int width, int height);

  protected:
    void SetUp() override;
    void TearDown() override;

    // The theme the menu reports, with its atlas loaded (tiles in a scene of their own).
    void useTheme(Theme theme);
    ScriptedMatchService::Match& addMatch(const std::string& matchId,
                                          ScriptedMatchService::Match match);

    // The real main menu in a theme, on its match page, the list ready for touches and
    // holding only its new-game tile.
    void openMatchPage(Theme theme);
    MainMenu& menu() const;
    RollMenu& list() const;
    // "m1", "m2", ...
    static std::string matchName(int number);
    // Matches the service delivers to the list, one after another.
    void deliverMatches(const std::vector<std::string>& matchIds);

    void step(int frames = 1);
    void advance(double seconds);

    // Touches in design points (origin bottom-left).
    void touchDown(engine::Vec2 point);
    void touchMove(engine::Vec2 point);
    void touchUp(engine::Vec2 point);
    // Down, then up on the next frame.
    void tap(engine::Vec2 point);
    // Down at `from`, one move per frame in `frames` equal steps, up at `to` on the frame after
    // the last move: the stroke lasts `frames` frames.
    void drag(engine::Vec2 from, engine::Vec2 to, int frames);
    // A point in the middle of a tile, as the player sees it now.
    engine::Vec2 tileCentre(const MiniPreview& tile) const;
    engine::Vec2 windowButtonCentre(int index) const;
    bool menuWindowOpen() const;

    std::string text(const char* key) const;
    bool saveScreenshot(const std::string& fileName);

    engine::HeadlessSession& session() const;

    engine::RefPtr<engine::Scene> scene_;
    ScriptedMatchService* service_ = nullptr;
};
