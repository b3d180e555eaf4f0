#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/SeededRandomBitSource.h"
#include "engine/base/Vec2.h"
#include "scenes/menu/MainMenu.h"

// Boots the real engine headless (640 x 1136 design points, a fixed frame step of 1/60 s), a
// real settings store in a temporary folder, a seeded coin, the English texts and the built
// assets, and shows the one main menu on its main page in the theme a test asks for. Tests
// tap design points and step the frame clock.
class MenuFixture : public testing::Test {
  public:
    static constexpr double frame = 1.0 / 60.0;
    static constexpr float cx = 320;
    static constexpr float cy = 568;

    enum class Theme { modern, classic };

  protected:
    void SetUp() override;
    void TearDown() override;

    // The menu on its main page in `theme`, every transition ended and no game chosen.
    void showMainPage(Theme theme);
    // The settings page of `theme` opened by the gear, every transition ended.
    void openSettingsPage(Theme theme);
    // The theme page of `theme`, every transition ended: the classic one through the settings
    // page, the modern one by switching there from the classic one.
    void openThemePage(Theme theme);
    // Where item n (0 to 3) of the main page stands.
    engine::Vec2 item(int n) const;

    void step(int frames = 1);
    void advance(double seconds);
    bool advanceUntil(const std::function<bool()>& condition, double limitSeconds);

    void touchDown(engine::Vec2 point);
    void touchMove(engine::Vec2 point);
    void touchUp(engine::Vec2 point);
    // Down, then up on the next frame; two frames.
    void tap(engine::Vec2 point);
    // A press and its release that reach the engine before the same frame, as a fast mouse
    // click or a touchpad's tap-to-click does; then one frame. With `times` 2, a double click
    // as fast, or on a device that draws few frames.
    void click(engine::Vec2 point, int times = 1);
    void clickNode(const engine::Node* node) { click(centreOf(node)); }
    // The centre of a node on the screen.
    static engine::Vec2 centreOf(const engine::Node* node);
    void tapNode(const engine::Node* node) { tap(centreOf(node)); }

    MainMenu& menu() const;
    bool gameShown() const;
    bool menuShown() const;

    struct Sound {
        std::string file;
        float pitch = 1.0f;
    };
    // The sounds started since the last call.
    std::vector<Sound> takeSounds();
    std::vector<std::string> takeLog();
    static int count(const std::vector<Sound>& sounds, const std::string& file);

    std::filesystem::path dataDir_;
    reversi::SeededRandomBitSource random_{11};
};
