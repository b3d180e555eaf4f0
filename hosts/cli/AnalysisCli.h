#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace reversi {

// The analysis tool: replays records given as hex, lists and scores legal moves, counts the
// game tree and plays the computer levels against each other. Returns the exit status: 0 on
// success, 2 on bad input (with a message on err).
class AnalysisCli {
  public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static const char* usage();
};

}  // namespace reversi
