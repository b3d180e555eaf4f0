#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reversi::server {

inline constexpr int maxNameCodePoints = 24;

// A display name as a player gave it, once checked: valid UTF-8, trimmed of spaces, 1 to 24
// code points, no control characters. Nothing when the text is no acceptable name.
std::optional<std::string> checkDisplayName(std::string_view text);

// The key two names share when they differ only in letter case (Latin, Greek and Cyrillic
// letters are folded to lower case), so that "Ann" and "ANN" cannot both be registered.
std::string nameKey(std::string_view checkedName);

}  // namespace reversi::server
