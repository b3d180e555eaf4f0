#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The font names the program uses, mapped to the font files shipped in the resources
// ("fonts.map": one `NAME = RELATIVE/PATH` per line, `#` comments). Read on first use.
class FontMap {
  public:
    static FontMap* getInstance();

    // The full path of the font file for a name: through the map, else the name itself as
    // a file of the resources. Empty (logged once per name) when there is none. A path found
    // is remembered while the map and the search paths stay as they are: every label asks.
    std::string resolve(const std::string& fontName);

    // Replaces the map with the text of a map file; malformed lines are logged and skipped.
    void loadFromText(const std::string& text, const std::string& sourceName);
    // Forgets the map; the next resolve reads "fonts.map" again.
    void reset();
    const std::map<std::string, std::string>& entries() const { return entries_; }

  private:
    FontMap() = default;
    void loadIfNeeded();

    bool loaded_ = false;
    std::map<std::string, std::string> entries_;
    std::map<std::string, bool> reportedMissing_;
    std::map<std::string, std::string> found_;
    std::vector<std::string> foundInFolders_;
};

}  // namespace engine
