#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "hosts/common/LanguageChoice.h"
#include "hosts/common/StringTable.h"

// The texts a host hands to the game: the string table of the player's language. A key the
// table does not hold answers with the key itself, logged once.
class HostTexts {
  public:
    // The table of `language` from `resourcesDir`/strings/<en|ru>. A table that cannot be read
    // is logged and Russian falls back to English; with no table at all every text shows its
    // key. `hostName` begins the log lines ("DesktopHost", "WebHost").
    static HostTexts load(const std::filesystem::path& resourcesDir,
                          LanguageChoice::Language language, std::string hostName);

    HostTexts(StringTable table, std::string hostName);

    std::string text(std::string_view key);

  private:
    StringTable table_;
    std::string hostName_;
    std::unordered_set<std::string> reportedMissingKeys_;
};
