#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Writes one diagnostic line (printf-style; a trailing line feed is not needed) to standard
// error and to the recorded list. Texts that come from outside the program must go through
// "%s", never as the format itself.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Returns the lines written since the last call and forgets them. The list keeps at most
// recordedLogLimit lines; older ones are dropped first.
std::vector<std::string> takeRecordedLog();

inline constexpr std::size_t recordedLogLimit = 20000;

// Standard error echo is on by default; tests and benchmarks may switch it off.
void setLogEcho(bool enabled);

}  // namespace engine
