// The `reversi` program: the game in a window, or headless under a script.
#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/desktop/DesktopProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return DesktopProgram::run("reversi", arguments, std::cin, std::cout, std::cerr);
}
