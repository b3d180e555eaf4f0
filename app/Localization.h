#pragma once

#include <string>
#include <string_view>

// Localized texts of the game, answered by the host (the Java activity or the desktop program).
class Localization {
  public:
    // The text of `key` in the player's language, as UTF-8, copied out of the host. Without a host
    // the key itself comes back, so that a screen still shows something readable.
    static std::string getString(std::string_view key);
    // A null key gives an empty text and a log line.
    static std::string getString(const char* key);
};
