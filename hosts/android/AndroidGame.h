#pragma once

#include <filesystem>
#include <memory>

#include "app/GameApplication.h"
#include "hosts/android/AndroidSurfaceLoop.h"

// The game inside the Android host, as the start hook makes it: the pictures, atlases, fonts
// and texts are read from the resources folder (the APK's assets, unpacked to the app's own
// storage by the Java host), the settings and saved games live in the SQLite store in the data
// folder (the activity's files folder), and the application runs on the surface loop.
class AndroidGame {
  public:
    struct Folders {
        std::filesystem::path data;
        std::filesystem::path resources;
    };

    // `backend` reads pictures and fonts and plays sound; the surface loop adds the device.
    AndroidGame(const Folders& folders, std::unique_ptr<engine::Backend> backend,
                AndroidSurfaceLoop::SurfaceDevice device);
    // Ends the loop, then tries once more to store a saved game whose last write failed.
    ~AndroidGame();
    AndroidGame(const AndroidGame&) = delete;
    AndroidGame& operator=(const AndroidGame&) = delete;

    AndroidSurfaceLoop& loop() { return *loop_; }

  private:
    GameApplication application_;
    std::unique_ptr<AndroidSurfaceLoop> loop_;
};
