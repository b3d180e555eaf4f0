/*
 * Passes the arguments after the program name to AnalysisCli, returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "hosts/cli/AnalysisCli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return reversi::AnalysisCli::run(args, std::cout, std::cerr);
}
