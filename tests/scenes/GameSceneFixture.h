#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/SeededRandomBitSource.h"
#include "engine/base/Color4B.h"
#include "engine/resources/Image.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/base/Vec2.h"
#include "hosts/common/LanguageChoice.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/ReversiGameMode.h"

// Boots the real engine headless (fixed frame step of 1/60 s), a real settings store in a
// temporary folder, a seeded coin, the English string tables and the built assets, and opens
// games in the one game scene the way the menu does. Tests then tap design points and step
// the frame clock, and look at what a player would see and at what is stored.
class GameSceneFixture : public ::testing::Test {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;

    // The size in pixels of the frame the headless engine draws; takes effect when the first
    // fixture of the process starts.
    static void useFrameSize(int width, int height);

    // The theme the scene is shown in.
    enum class Theme { modern, classic };
    friend void PrintTo(Theme theme, std::ostream* out) {
        *out << (theme == Theme::modern ? "modern" : "classic");
    }

  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a game of the mode from the record, as the game start path does: the game scene
    // replaces the running scene at once and replays the record; one frame lets it enter.
    void openGame(reversi_game mode, const std::string& record, Theme theme = Theme::modern);
    // As openGame, with a store that takes only `writes` more writes from the moment the game
    // is opened: what a kill of the process at that moment leaves on disk.
    void openGameKilledAfter(int writes, reversi_game mode, const std::string& record);
    // From now on the store takes only `writes` more writes.
    void killStoreAfter(int writes);
    // A write has been refused since the store was last killed.
    bool storeKilled() const;
    // The program is started again on the same data folder: the game scene has left, and
    // everything is read from what the store holds on disk.
    void restartOnSameData();
    // The theme switch of the menu: the game scene is restyled and the choice stored.
    void switchTheme(Theme theme);
    // The host answers texts in this language from now on (English at the start of a test).
    void useLanguage(LanguageChoice::Language language);
    // Leaves through the panel's menu button and waits until the menu stands in again.
    void leaveToMenu();
    // Leaves the way the lesson's end window does, for games whose menu button is off.
    void leaveWithoutMenuButton();

    // Frame clock.
    void step(int frames = 1);
    void advance(double seconds);
    // Steps until the condition holds; false if it does not within the limit.
    bool advanceUntil(const std::function<bool()>& condition, double limitSeconds = 10.0);

    // Touches in design points (origin bottom-left): down, then up on the next frame.
    void tap(engine::Vec2 point);
    // A touch held down, and let go: for what shows while a finger rests on something.
    void touchDown(engine::Vec2 point);
    void touchUp(engine::Vec2 point);
    void tapCell(int cell);
    void tapWindowButton(int index);
    void tapMenuButton();
    void tapUndoButton();
    engine::Vec2 cellPoint(int cell) const;

    // What a player sees and what is stored.
    ReversiGame& game() const;
    std::string storedRecord(reversi_game mode) const;
    int storedLevel() const;
    void setStoredLevel(int level);
    bool windowShown() const;
    // No window stands in the way of a touch: none, or faded below the touchable opacity.
    bool windowGone() const;
    // The player (or, with two players, the side to move) may touch the board now.
    bool boardAcceptsMove() const;
    std::string windowTitle() const;
    std::vector<std::string> takeLog();
    struct PlayedSound {
        std::string file;
        float pitch = 1.0f;
        double atSeconds = 0.0;
    };
    std::vector<PlayedSound> takeSounds();
    bool logHas(const std::vector<std::string>& log, const std::string& line) const;
    std::size_t listenerCount() const;
    double now() const;

    // The first legal cell of the side to move.
    int firstLegalCell() const;
    // Plays the player's turn: taps the first legal cell and waits until the computer's reply
    // has been applied and the player may move again, or the game ended.
    bool playPlayerTurn();

    void saveScreenshot(const std::string& fileName);
    // The colour drawn at a design point, the frame drawn again as it stands.
    engine::Color4B pixelAt(engine::Vec2 point);
    // The whole frame as it stands.
    engine::Image captureFrame();

    reversi::SeededRandomBitSource random_{20260101};

  private:
    void collectSounds();
    void storeRecordOf(reversi_game mode, const std::string& record);
    // The game start path's last step: the scene replaces the menu and replays the record.
    void enterGame(reversi_game mode, const std::string& record);

    class KilledSettingsStore;

    std::filesystem::path dataDir_;
    KilledSettingsStore* killedStore_ = nullptr;
    engine::RefPtr<engine::Scene> menuStandIn_;
    std::vector<PlayedSound> sounds_;
};
