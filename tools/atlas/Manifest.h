#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reversi::atlas {

// One picture of the game: its name, the theme it belongs to, its size in design points and
// where it goes (an atlas plist, or "file" for a picture loaded by its own file name).
struct PictureEntry {
    std::string name;
    std::string theme;
    int widthPoints = 0;
    int heightPoints = 0;
    std::string destination;
    std::string source;
    int line = 0;

    bool isFile() const { return destination == "file"; }
};

// The picture manifest: a tab-separated table, one picture a line, "#" comments.
// Columns: name, theme, width, height, destination, source.
class Manifest {
  public:
    // Reads the manifest; on bad input returns nothing and says why in `error`.
    static std::optional<Manifest> load(const std::string& path, std::string& error);
    static std::optional<Manifest> parse(const std::string& text, std::string& error);

    const std::vector<PictureEntry>& entries() const { return entries_; }
    const PictureEntry* find(const std::string& name) const;
    // The atlas plists named by the entries, in order of first appearance.
    std::vector<std::string> atlases() const;
    std::vector<const PictureEntry*> entriesFor(const std::string& destination) const;

  private:
    std::vector<PictureEntry> entries_;
};

}  // namespace reversi::atlas
