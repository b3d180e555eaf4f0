#pragma once

#include <optional>

#include "engine/base/Size.h"
#include "engine/runtime/Application.h"

// The application object the engine calls: at launch it fixes the design resolution and shows
// the launch screen; going to the background pauses the frame loop and every sound, coming
// back resumes them. Nothing else is saved then, since every move is stored as it is made; only
// a record that could not be stored is tried once more. The player's sound setting is applied
// at launch and whenever it changes.
class GameApplication : public engine::Application {
  public:
    // `emulatedFrame` stands for the device frame in pixels when the window only shows a
    // device of another size (the desktop's --frame-size); the design resolution follows it.
    explicit GameApplication(std::optional<engine::Size> emulatedFrame = std::nullopt)
        : emulatedFrame_(emulatedFrame) {}
    ~GameApplication() override;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    std::optional<engine::Size> emulatedFrame_;
    // Listens for the sound setting from launch on; 0 before.
    int soundListener_ = 0;
};
