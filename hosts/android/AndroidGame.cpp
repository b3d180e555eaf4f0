#include "hosts/android/AndroidGame.h"

#include <string>
#include <utility>

#include "app/PlatformCalls.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "scenes/menu/MainMenu.h"

namespace {

void logLine(const std::string& line) {
    engine::log("%s", line.c_str());
}

}  // namespace

AndroidGame::AndroidGame(const Folders& folders, std::unique_ptr<engine::Backend> backend,
                         AndroidSurfaceLoop::SurfaceDevice device) {
    engine::FileUtils::getInstance()->setSearchPaths({folders.resources.string()});
    PlatformCalls::setLogSink(logLine);
    // The store keeps its values in memory for this run (and says so) when the folder is
    // unusable; the game still plays. Without a folder the engine's memory store answers.
    if (!folders.data.empty()) {
        engine::Engine::setSettingsStore(engine::SqliteSettingsStore::open(folders.data, logLine));
    }
    PlatformCalls::setStore(&engine::Engine::settings());
    MainMenu::connectToApplication();
    loop_ =
        std::make_unique<AndroidSurfaceLoop>(application_, std::move(backend), std::move(device));
}

AndroidGame::~AndroidGame() {
    loop_.reset();
    if (PlatformCalls::hasUnsavedRecords() && !PlatformCalls::saveUnsavedRecords()) {
        engine::log("Android: the last moves could not be stored; the saved game ends before them");
    }
    PlatformCalls::setStore(nullptr);
    engine::Engine::setSettingsStore(nullptr);
    PlatformCalls::setLogSink({});
}
