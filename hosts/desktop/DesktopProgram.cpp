/*
 * Runs the desktop program from its parsed options, either in a window or headless from a script.
 * Both ways first check what could stop them, then build a set-up object that installs the host,
 * settings store, online service and random source, and only then create the application. These
 * services are reached through static calls, so the set-up must outlive the application; declaring
 * it first ensures that. Its destructor saves pending records and disconnects what it lent out.
 */
#include "hosts/desktop/DesktopProgram.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/HostBridge.h"
#include "app/PlatformCalls.h"
#include "core/RandomBitSource.h"
#include "core/SeededRandomBitSource.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/DesktopRunner.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "hosts/desktop/DesktopHost.h"
#if defined(REVERSI_HAS_GLES2)
#include "engine/backend/gles2/OffscreenGles2Device.h"
#endif
#include "hosts/common/GameScriptCommands.h"
#include "hosts/common/LanguageChoice.h"
#include "hosts/common/OnlinePlay.h"
#include "hosts/desktop/OnlineTransportLoader.h"
#include "scenes/matches/OnlineMatchEvents.h"
#include "scenes/menu/MainMenu.h"

namespace {

// The pictures are read into buffers of megabytes that live for a moment. The C library would
// otherwise raise its threshold for giving such buffers back to the system after the first one,
// and keep the later ones in the heap for the rest of the run (7 MB in the classic theme).
void returnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold explicitly also switches off glibc's own adjustment of it. Requests of
    // 256 KB and more are then generally mapped separately and go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// The settings given on the command line, stored before the game reads them.
void storeSettings(const DesktopProgramOptions& options) {
    // An option that was not given is empty and leaves the stored setting untouched; one given as
    // false is still written.
    if (options.soundOn) {
        PlatformCalls::setSoundOn(*options.soundOn);
    }
    if (options.fastPace) {
        PlatformCalls::setFastPace(*options.fastPace);
    }
    if (options.moveHints) {
        PlatformCalls::setMoveHintsShown(*options.moveHints);
    }
    if (options.lastMoveMark) {
        PlatformCalls::setLastMoveMarkShown(*options.lastMoveMark);
    }
}

// The settings store holds the online player's token, the key to the player's matches: no
// other user of the machine may read it. (SQLite gives its journals the same permissions.)
void keepToOwner(const std::filesystem::path& file) {
    std::error_code error;
    // Replaces the whole permission set, so rights of group and others are removed rather than
    // merely not added. A failure is reported through the error code and does not stop the game.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, error);
    if (error && std::filesystem::exists(file)) {
        engine::log("reversi: the settings file could not be kept to its owner: %s",
                    error.message().c_str());
    }
}

// What the game stands on for one run; taken down again in reverse order.
class ProgramSetUp {
  public:
    // The order of the steps counts: the store must be in place before settings are written to it
    // and before the online service takes a reference to it.
    explicit ProgramSetUp(const DesktopProgramOptions& options) {
        const std::filesystem::path resources = engine::FileUtils::defaultResourcesFolder();
        // Stays empty without a language option, and the locale then decides. The view points into
        // the options, which outlive this constructor.
        std::optional<std::string_view> language;
        if (options.language) {
            language = *options.language;
        }
        HostBridge::install(DesktopHost::create(
            resources, LanguageChoice::choose(language, LanguageChoice::processEnvironment())));

        // The line is passed as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        PlatformCalls::setLogSink([](const std::string& line) { engine::log("%s", line.c_str()); });
        const std::string dataDirOption = options.dataDir ? options.dataDir->string() : "";
        const std::filesystem::path dataDir = PlatformCalls::dataDirectory(dataDirOption);
        if (dataDir.empty()) {
            engine::log("reversi: settings and saved games are kept for this run only");
        } else {
            engine::Engine::setSettingsStore(engine::SqliteSettingsStore::open(
                dataDir, [](const std::string& line) { engine::log("%s", line.c_str()); }));
        }
        // Taken only after the store has been chosen above, because this hands over the address of
        // whichever store the engine holds now.
        PlatformCalls::setStore(&engine::Engine::settings());
        storeSettings(options);

        MainMenu::connectToApplication();
        if (options.invitation) {
            OnlineMatchEvents::setPendingInvitation(*options.invitation);
        }

        if (options.server) {
            // Without a data directory there is no settings file whose permissions could be
            // narrowed.
            if (!dataDir.empty()) {
                keepToOwner(dataDir / engine::SqliteSettingsStore::fileName);
            }
            std::string problem;
            if (auto address = ServerAddress::parse(*options.server, problem)) {
                // If the address does not parse or no transport can be loaded, nothing is started
                // and the offline service stays in place.
                if (std::unique_ptr<MatchTransport> transport = loadOnlineTransport(*address)) {
                    OnlinePlay::start(std::move(transport), engine::Engine::settings(),
                                      engine::wakeDesktopLoop);
                }
            }
        }

        if (options.seed) {
            seeded_.emplace(*options.seed);
            // Installs a pointer into this object; the destructor withdraws it before the member
            // is destroyed.
            reversi::RandomBitSource::install(&*seeded_);
        }
    }

    ~ProgramSetUp() {
        // The service keeps the store for the player's token: it goes first.
        OnlinePlay::stop();
        // Saving is tried only when something is pending, and must come before the store is
        // disconnected below.
        if (PlatformCalls::hasUnsavedRecords() && !PlatformCalls::saveUnsavedRecords()) {
            engine::log(
                "reversi: the last moves could not be stored; the saved game ends before them");
        }
        reversi::RandomBitSource::install(nullptr);
        PlatformCalls::setStore(nullptr);
        PlatformCalls::setLogSink({});
    }

    // A copy would hold its own random source while the installed pointer still led to the first
    // one, and both destructors would take the services down.
    ProgramSetUp(const ProgramSetUp&) = delete;
    ProgramSetUp& operator=(const ProgramSetUp&) = delete;

  private:
    std::optional<reversi::SeededRandomBitSource> seeded_;
};

// The script option must be set, since it is read without a check. A missing script or renderer
// returns before the set-up, so such a run changes no settings.
int runHeadless(const DesktopProgramOptions& options, std::istream& in, std::ostream& out,
                std::ostream& err) {
    // Declared at function level because the script pointer may refer to it until the run ends.
    std::ifstream file;
    std::istream* script = &in;
    // A single dash stands for the input stream passed in by the caller.
    if (*options.script != "-") {
        file.open(*options.script);
        if (!file) {
            err << "reversi: cannot read the script " << *options.script << std::endl;
            return DesktopProgram::badUsageStatus;
        }
        script = &file;
    }
    const DesktopProgramOptions::FrameSize frame =
        options.frameSize.value_or(DesktopProgramOptions::defaultHeadlessFrame);

    engine::HeadlessRunOptions run;
    if (options.renderer == DesktopProgramOptions::Renderer::gles2) {
#if defined(REVERSI_HAS_GLES2)
        run.makeRenderDevice = engine::createOffscreenGles2RenderDevice;
#else
        err << "reversi: this build has no OpenGL ES 2 renderer" << std::endl;
        return DesktopProgram::badUsageStatus;
#endif
    }

    // Destroyed after the application, since locals go in reverse order; the services are thus
    // still there while the application shuts down.
    ProgramSetUp setUp(options);
    GameApplication application;
    run.frameWidth = frame.width;
    run.frameHeight = frame.height;
    run.inWindow = options.scriptInWindow;
    run.addCommands = [](engine::ScriptRunner& runner) {
        GameScriptCommands::registerCommands(runner);
    };
    return engine::runHeadless(application, run, *script, out, err);
}

int runInWindow(const DesktopProgramOptions& options, std::ostream& err) {
    // Checked before the set-up, so without a display no store is opened and no setting is
    // written.
    if (!DesktopProgram::hasDisplay()) {
        err << "reversi: there is no display to open the game window on (neither DISPLAY nor\n"
               "WAYLAND_DISPLAY is set). To play without a window, drive the game with a\n"
               "script: reversi --headless --script FILE (or --script - for standard input).\n";
        return DesktopProgram::cannotStartStatus;
    }
    ProgramSetUp setUp(options);
    // Stays empty unless a frame size was given. With one, such as 800 by 600, the window gets
    // that size and the application is told the same numbers as floats.
    std::optional<engine::Size> emulated;
    engine::DesktopOptions window;
    window.title = "Reversi";
    if (options.frameSize) {
        window.width = options.frameSize->width;
        window.height = options.frameSize->height;
        emulated =
            engine::Size(static_cast<float>(window.width), static_cast<float>(window.height));
    }
    GameApplication application(emulated);
    const int status = engine::runDesktop(application, window);
    if (status != 0) {
        err << "reversi: the game window could not be opened (see the lines above); "
               "reversi --headless --script FILE runs without one.\n";
    }
    return status;
}

}  // namespace

bool DesktopProgram::hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // A variable that is set but empty counts as not set. One with a value is enough, but this
        // does not prove that a window can be opened, so runInWindow also checks the runner's
        // status.
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

int DesktopProgram::run(std::string_view programName, std::span<const std::string_view> arguments,
                        std::istream& in, std::ostream& out, std::ostream& err) {
    // Under a file-size limit (ulimit -f) the first write past it would end the program on the
    // spot, saved game and all; ignored, that write fails and the store handles it as one.
    std::signal(SIGXFSZ, SIG_IGN);
    // Errors are handled before the help option, so a command line with a mistake gets the error
    // even when it also asks for help.
    const DesktopProgramOptions::Parsed parsed = DesktopProgramOptions::parse(arguments);
    if (!parsed.ok()) {
        err << programName << ": " << parsed.error << "\n"
            << "Try '" << programName << " --help' for the options." << std::endl;
        return badUsageStatus;
    }
    if (parsed.options.help) {
        out << DesktopProgramOptions::usage(programName) << std::flush;
        return 0;
    }
    return run(parsed.options, in, out, err);
}

int DesktopProgram::run(const DesktopProgramOptions& options, std::istream& in, std::ostream& out,
                        std::ostream& err) {
    // Done before either kind of run starts, so that the limit already holds when the first
    // pictures are loaded.
    returnLargeBuffersToTheSystem();
    if (options.headless) {
        return runHeadless(options, in, out, err);
    }
    return runInWindow(options, err);
}
