// The game in a browser tab: the page's canvas "#game" with a WebGL 1 context, sound through
// Web Audio, settings in localStorage, and the loop on the page's animation frames.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameApplication.h"
#include "app/General.h"
#include "app/HostBridge.h"
#include "app/PlatformCalls.h"
#include "engine/backend/gles2/Gles2RenderDevice.h"
#include "engine/backend/stb/StbFontRasterizer.h"
#include "engine/backend/stb/StbImageCodec.h"
#include "engine/backend/web/BrowserSettingsStore.h"
#include "engine/backend/web/LocalStorage.h"
#include "engine/backend/web/WebAudioBackend.h"
#include "engine/backend/web/WebTextInput.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PictureSets.h"
#include "engine/runtime/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ScriptRunner.h"
#include "hosts/common/GameScriptCommands.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/common/OnlinePlay.h"
#include "hosts/web/DeferredPicturesCodec.h"
#include "hosts/web/WebGlContext.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebLoop.h"
#include "hosts/web/WebMatchTransport.h"
#include "hosts/web/WebScriptSession.h"
#include "scenes/matches/OnlineMatchEvents.h"
#include "scenes/menu/MainMenu.h"

extern "C" {
void reversi_page_language(char** language);
void reversi_page_invitation(char** code);
int reversi_page_can_share();
void reversi_page_share(const char* title, const char* url);
void reversi_page_open(const char* url);
void reversi_page_console_error(const char* line);
void reversi_page_ensure_file(const char* path);
void reversi_page_fetch_pictures(const char* set, int classic);
int reversi_page_pictures_waiting();
void reversi_page_listen();
void reversi_page_ready();
}

namespace {

// Where --preload-file puts the resources built by the native build.
constexpr const char* resourcesFolder = "/resources";
constexpr const char* canvasSelector = "#game";
// A canvas the page has not sized yet is taken for a tall phone.
constexpr int fallbackWidth = 640;
constexpr int fallbackHeight = 1136;

// Everything the page's game stands on; made once, lives as long as the page.
struct WebGame {
    std::unique_ptr<engine::Backend> backend;
    engine::WebTextInput textInput;
    engine::Gles2RenderDevice* device = nullptr;
    GameApplication application;
    std::unique_ptr<WebLoop> loop;
    std::unique_ptr<WebScriptSession> session;
    std::unique_ptr<engine::ScriptRunner> runner;
    std::ostringstream scriptOut;
    std::ostringstream scriptErr;
    std::string state;
    std::string runOutput;
};

std::unique_ptr<WebGame> game;

std::string pageText(void (*read)(char**)) {
    char* text = nullptr;
    read(&text);
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

void canvasSize(int& width, int& height) {
    width = 0;
    height = 0;
    emscripten_get_canvas_element_size(canvasSelector, &width, &height);
}

// A new drawing device on the restored context, at the canvas's size now; the old one's
// objects died with the old context.
void replaceDevice() {
    int width = 0;
    int height = 0;
    canvasSize(width, height);
    game->backend->render.reset();
    game->device = nullptr;
    std::unique_ptr<engine::Gles2RenderDevice> device =
        engine::Gles2RenderDevice::create(std::max(width, 1), std::max(height, 1));
    if (!device) {
        engine::log("reversi: no drawing device on the restored context; nothing is drawn");
        return;
    }
    game->device = device.get();
    game->backend->render = std::move(device);
    game->loop->contextRestored();
}

void setUpHost() {
    engine::FileUtils::getInstance()->setSearchPaths({resourcesFolder});
    HostBridge::install(WebHost::create(
        resourcesFolder, LanguageChoice::fromLanguageTag(pageText(reversi_page_language)),
        [](const std::string& url) { reversi_page_open(url.c_str()); },
        WebHost::Share{[] { return reversi_page_can_share() != 0; },
                       [](const std::string& title, const std::string& url) {
                           reversi_page_share(title.c_str(), url.c_str());
                       }}));
    PlatformCalls::setLogSink([](const std::string& line) { engine::log("%s", line.c_str()); });
    engine::Engine::setSettingsStore(engine::BrowserSettingsStore::open(
        std::make_unique<engine::LocalStorage>(),
        [](const std::string& line) { reversi_page_console_error(line.c_str()); }));
    PlatformCalls::setStore(&engine::Engine::settings());
    MainMenu::connectToApplication();
    // The site comes from the match server, so its origin is the server's address. Answers
    // arrive between animation frames on this thread, or inside one; the loop's wake has the
    // next frame hand them over.
    OnlinePlay::start(std::make_unique<WebMatchTransport>(), engine::Engine::settings(), [] {
        if (game != nullptr && game->loop) {
            game->loop->wake();
        }
    });
    // A page opened from an invitation link ("/?invite=CODE") accepts it after the name step;
    // anything but a well-formed code is dropped there.
    OnlineMatchEvents::setPendingInvitation(pageText(reversi_page_invitation));
}

bool launched = false;

// The game starts once the pictures of its set that the first screens show have arrived.
void animationFrame() {
    if (!launched) {
        if (reversi_page_pictures_waiting() > 0) {
            return;
        }
        launched = true;
        if (!game->application.applicationDidFinishLaunching()) {
            engine::log("reversi: the game could not start");
            emscripten_cancel_main_loop();
            return;
        }
        reversi_page_listen();
    }
    int width = 0;
    int height = 0;
    canvasSize(width, height);
    game->loop->animationFrame(emscripten_get_now() / 1000.0, width, height);
}

// The picture set the launch will choose for this canvas (the same rule on the same size),
// asked of the page now.
void fetchPictureSet(int width, int height) {
    const engine::Size design =
        General::designResolutionFor(static_cast<float>(width), static_cast<float>(height));
    const float scale = std::min(static_cast<float>(width) / design.width,
                                 static_cast<float>(height) / design.height);
    engine::PictureSets::choose(scale, game->device->maxTextureSide());
    reversi_page_fetch_pictures(
        engine::PictureSets::folderOf(engine::PictureSets::chosen()).c_str(),
        PlatformCalls::isClassicSkin() ? 1 : 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void reversi_web_pointer(int kind, float x, float y) {
    if (game == nullptr) {
        return;
    }
    if (kind == static_cast<int>(WebLoop::Pointer::down)) {
        // Inside the gesture: the one moment a page may start its sound.
        engine::WebAudioBackend::unlock();
    }
    game->loop->pointer(static_cast<WebLoop::Pointer>(kind), {x, y});
}

EMSCRIPTEN_KEEPALIVE void reversi_web_visibility(int visible) {
    if (game != nullptr) {
        game->loop->visibility(visible != 0);
    }
}

EMSCRIPTEN_KEEPALIVE const char* reversi_web_state() {
    game->state = GameScriptCommands::stateJson();
    return game->state.c_str();
}

EMSCRIPTEN_KEEPALIVE int reversi_web_run(const char* line) {
    game->scriptOut.str({});
    std::string error;
    const bool ok = game->runner->runLine(line != nullptr ? line : "", error);
    game->runOutput = ok ? game->scriptOut.str() : error;
    return ok ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* reversi_web_run_output() {
    return game->runOutput.c_str();
}

EMSCRIPTEN_KEEPALIVE double reversi_web_frames_drawn() {
    return game != nullptr ? static_cast<double>(game->loop->framesDrawn()) : 0.0;
}

}  // extern "C"

int main() {
    setUpHost();
    if (!WebGlContext::create(canvasSelector)) {
        return 1;
    }
    int width = 0;
    int height = 0;
    canvasSize(width, height);
    if (width <= 0 || height <= 0) {
        width = fallbackWidth;
        height = fallbackHeight;
    }

    game = std::make_unique<WebGame>();
    auto backend = std::make_unique<engine::Backend>();
    std::unique_ptr<engine::Gles2RenderDevice> device =
        engine::Gles2RenderDevice::create(width, height);
    if (!device) {
        return 1;
    }
    game->device = device.get();
    backend->render = std::move(device);
    backend->images = std::make_unique<DeferredPicturesCodec>(
        std::make_unique<engine::StbImageCodec>(),
        [](const std::string& path) { reversi_page_ensure_file(path.c_str()); });
    backend->fonts = std::make_unique<engine::StbFontRasterizer>();
    backend->audio = std::make_unique<engine::WebAudioBackend>();
    game->backend = std::move(backend);
    engine::Engine::installBackend(game->backend.get());
    engine::TextInput::installBackend(&game->textInput);

    game->loop = std::make_unique<WebLoop>(
        game->application,
        [](int newWidth, int newHeight) {
            if (game->device != nullptr) {
                game->device->resize(newWidth, newHeight);
            }
        },
        width, height);
    WebGlContext::watch(
        canvasSelector, [] { game->loop->contextLost(); }, replaceDevice);
    game->loop->onFirstFrame = [] { reversi_page_ready(); };
    game->session =
        std::make_unique<WebScriptSession>(*game->backend, [] { game->loop->countScriptFrame(); });
    game->runner = std::make_unique<engine::ScriptRunner>(*game->session, game->scriptOut,
                                                          game->scriptErr, &game->application);
    GameScriptCommands::registerCommands(*game->runner);

    fetchPictureSet(width, height);
    // The page's animation frames drive the loop (and start the game); main returns and the
    // page keeps running.
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
