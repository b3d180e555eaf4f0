#pragma once

#include <string>
#include <vector>

namespace reversi::server::testing {

// Registers that many newcomers, spread over the servers in turn, and lets them all ask for a
// quick match at the same moment. Then checks, from every player's own list, that the crowd
// paired up: each player sits in exactly one match, at most one match still waits, and every
// other match has two players of the crowd. Reports failures through gtest.
void expectQuickMatchRushPairsUp(const std::vector<unsigned short>& ports, int players);

}  // namespace reversi::server::testing
