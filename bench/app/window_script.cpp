// The game of bench/app/window_costs.py: the `reversi` program running a script from standard
// input (the commands of `reversi --headless --script -`) with every frame drawn into a real
// window and real sound, on the fixed frame clock.
//
//   app_window_script --data-dir DIR [--seed N]
#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/desktop/DesktopProgram.h"
#include "hosts/desktop/DesktopProgramOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    arguments.insert(arguments.end(), {"--headless", "--lang", "en", "--script", "-"});
    DesktopProgramOptions::Parsed parsed = DesktopProgramOptions::parse(arguments);
    if (!parsed.ok()) {
        std::cerr << "app_window_script: " << parsed.error << std::endl;
        return DesktopProgram::badUsageStatus;
    }
    parsed.options.scriptInWindow = true;
    return DesktopProgram::run(parsed.options, std::cin, std::cout, std::cerr);
}
