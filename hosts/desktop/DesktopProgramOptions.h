#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The command line of the `reversi` program.
//
//     reversi [--frame-size WxH] [--lang en|ru] [--data-dir DIR] [--seed N] [--server URL]
//             [SETTINGS]
//     reversi --headless [--frame-size WxH] [--lang en|ru] [--data-dir DIR] [--seed N]
//             [--server URL] [--renderer software|gles2] [SETTINGS] --script FILE|-
//
// SETTINGS are the settings page's: --sound on|off, --pace normal|fast, --hints on|off,
// --last-move-mark on|off.
//     reversi --help
struct DesktopProgramOptions {
    struct FrameSize {
        int width = 0;
        int height = 0;
    };

    bool help = false;
    bool headless = false;
    // The device frame to emulate, in pixels; the design-resolution rule applies to it.
    std::optional<FrameSize> frameSize;
    // "en" or "ru"; without it the environment's locale decides.
    std::optional<std::string> language;
    std::optional<std::filesystem::path> dataDir;
    // The match server of online play ("http://host:port" or "https://host"); without it the
    // program plays offline.
    std::optional<std::string> server;
    // Installs a seeded source of coin flips so that a run repeats exactly.
    std::optional<std::uint64_t> seed;
    // The settings page's values to store before the game starts, as a player setting them
    // there would; absent ones stay as stored.
    std::optional<bool> soundOn;
    std::optional<bool> fastPace;
    std::optional<bool> moveHints;
    std::optional<bool> lastMoveMark;
    // The code of an invitation link to accept once the player has a name.
    std::optional<std::string> invitation;
    // The script of a headless run; "-" reads standard input as lines arrive.
    std::optional<std::string> script;
    // What draws the frames of a headless run: SDL's software renderer, or the OpenGL ES 2
    // device on an off-screen EGL context (where the program was built with it).
    enum class Renderer { software, gles2 };
    Renderer renderer = Renderer::software;
    // The script's frames are drawn into a real window (not on the command line: for the
    // measuring programs of bench/, which run the game as a player would).
    bool scriptInWindow = false;

    // The frame of a headless run when none is given: a tall phone.
    static constexpr FrameSize defaultHeadlessFrame{640, 1136};

    // What parsing found: the options, or the message that tells what is wrong.
    struct Parsed;
    static Parsed parse(std::span<const std::string_view> arguments);

    // The text of `--help`, beginning with "Usage:".
    static std::string usage(std::string_view programName);
};

struct DesktopProgramOptions::Parsed {
    DesktopProgramOptions options;
    // Empty when the command line is good.
    std::string error;
    bool ok() const { return error.empty(); }
};
