// Writes the README's pictures of the launch screen and of every menu screen in both themes,
// through the real program. Not a test: run it by hand with the folder to write into,
//     build/tests/e2e/menu_screenshots docs/screenshots
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"

namespace {

constexpr float cx = 320;
constexpr float cy = 568;
// The gear of the main page and the classic settings page's theme row.
constexpr struct {
    float x;
    float y;
} gear{576, 1072};
constexpr float classicThemeRowY = cy - 256;

class Shots {
  public:
    explicit Shots(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // A program started on a store that holds the theme and, when given, a saved one-player
    // game.
    ProgramSession& start(bool classic, const std::string& savedGame = {},
                          const std::string& language = "en",
                          const std::string& frame = "360x639") {
        session_.reset();
        data_ = std::make_unique<TemporaryFolder>();
        {
            auto store =
                engine::SqliteSettingsStore::open(data_->path(), [](const std::string&) {});
            store->setBoolForKey("classicTheme", classic);
            store->setStringForKey("cpuData", savedGame);
            store->flush();
        }
        // A frame of 360 x 639 pixels by default: modest pictures of the same 640 x 1136 layout.
        const ProgramSession::Options options{data_->path(), "5", language, frame, {}, {}};
        session_ = std::make_unique<ProgramSession>(options);
        return *session_;
    }

    void shot(const std::string& name) {
        const std::string path = (folder_ / name).string();
        session_->send("shot " + path);
        std::cout << path << "\n";
    }

    int finish() { return session_ ? session_->finish() : 0; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<TemporaryFolder> data_;
    std::unique_ptr<ProgramSession> session_;
};

// "prefix-theme.png"
std::string pictureName(const char* prefix, const std::string& theme) {
    std::string name = prefix;
    name += '-';
    name += theme;
    name += ".png";
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: menu_screenshots FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);
    Shots shots(folder);
    // A saved game one move in, black on cell 44.
    const std::string oneMove("\x54", 1);

    for (const bool classic : {false, true}) {
        const std::string theme = classic ? "classic" : "modern";
        ProgramSession& session = shots.start(classic, oneMove);
        session.wait(0.95);
        shots.shot(pictureName("launch", theme));
        session.wait(1.6);
        shots.shot(pictureName("menu", theme));
        // The saved game asks whether to continue.
        session.tap(cx, cy + (classic ? 82 : 108));
        session.wait(0.6);
        shots.shot(pictureName("prompt", theme));
        if (shots.finish() != 0) {
            return 1;
        }
    }

    // The settings pages (the gear stands in the top right corner) in both themes and
    // languages.
    for (const bool classic : {false, true}) {
        const std::string theme = classic ? "classic" : "modern";
        for (const std::string language : {"en", "ru"}) {
            ProgramSession& session = shots.start(classic, {}, language);
            session.wait(2.0);
            session.tap(gear.x, gear.y);
            session.wait(0.8);
            shots.shot(pictureName(language == "en" ? "settings" : "settings-ru", theme));
            if (shots.finish() != 0) {
                return 1;
            }
        }
    }

    // A tall phone's screen: the felt and the white page go on into what were bars.
    for (const bool classic : {false, true}) {
        ProgramSession& session = shots.start(classic, {}, "en", "360x800");
        session.wait(2.0);
        shots.shot(pictureName("tall", classic ? "classic" : "modern"));
        if (shots.finish() != 0) {
            return 1;
        }
    }

    // The classic theme page (through the settings page's last row), the switch to the modern
    // theme half-way, and the modern page.
    ProgramSession& session = shots.start(true);
    session.wait(2.0);
    session.tap(gear.x, gear.y);
    session.wait(0.8);
    session.tap(cx, classicThemeRowY);
    session.wait(0.8);
    shots.shot("themes-classic.png");
    session.tap(cx, cy + 170);
    session.wait(0.3);
    shots.shot("theme-switch.png");
    session.wait(0.8);
    shots.shot("themes-modern.png");
    if (shots.finish() != 0) {
        return 1;
    }

    // The Russian texts.
    ProgramSession& russian = shots.start(false, {}, "ru");
    russian.wait(2.5);
    shots.shot("menu-modern-ru.png");
    return shots.finish() == 0 ? 0 : 1;
}
