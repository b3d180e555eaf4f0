#pragma once

#include <string>

namespace reversi::server {

// One line on standard error with the UTC time in front. Safe from any thread. Callers never
// pass a token or a token's hash.
void logLine(const std::string& line);

}  // namespace reversi::server
