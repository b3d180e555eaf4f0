#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "hosts/desktop/DesktopProgramOptions.h"

// The `reversi` program: the game in a desktop window, or headless under a script for tests
// and automation. It sets up what the game stands on (the string tables of the language, the
// settings store in the data folder, the coin flips) and hands over to the engine's loop.
class DesktopProgram {
  public:
    // Runs with the command line's arguments (without the program name); the exit status:
    // 0 done, 1 the game could not start (no display, no engine), 2 a bad command line or a
    // bad script line.
    static int run(std::string_view programName, std::span<const std::string_view> arguments,
                   std::istream& in, std::ostream& out, std::ostream& err);

    // The same with options already read.
    static int run(const DesktopProgramOptions& options, std::istream& in, std::ostream& out,
                   std::ostream& err);

    static constexpr int badUsageStatus = 2;
    static constexpr int cannotStartStatus = 1;

    // Whether a window system is reachable from the environment (an X display, a Wayland
    // socket, or a video driver chosen for SDL).
    static bool hasDisplay();
};
