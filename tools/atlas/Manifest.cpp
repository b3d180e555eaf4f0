/*
 * Parses a tab-separated list of pictures into checked entries and answers lookups over them.
 * Parsing stops at the first bad line and returns nothing, so a manifest that comes out of it has
 * at least one entry and no repeated name. Entries keep the order of their lines, and the queries
 * return results in that order. The lookups hand out pointers into the manifest's own storage,
 * which must outlive them.
 */
#include "tools/atlas/Manifest.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace reversi::atlas {
namespace {

// Empty fields between tabs are kept, but nothing follows a final tab: "a\tb\t" gives two fields.
// A line ending right after its fifth tab therefore fails the column count and never reaches the
// check for an empty source.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// Removing the carriage return lets files with Windows line ends parse alike, as `getline` strips
// only the newline.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \r");
    return text.substr(first, last - first + 1);
}

// The whole text must be consumed: "12px" stops at the p and is refused, as is an empty field.
// Spaces are not skipped, so callers trim first. `value` may have been changed even when the
// result is false.
bool parseSize(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value > 0 && value <= 4096;
}

bool isKnownTheme(const std::string& theme) {
    return theme == "classic" || theme == "modern" || theme == "shared";
}

}  // namespace

std::optional<Manifest> Manifest::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the manifest " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto manifest = parse(text.str(), error);
    if (!manifest) {
        error = path + ": " + error;
    }
    return manifest;
}

std::optional<Manifest> Manifest::parse(const std::string& text, std::string& error) {
    Manifest manifest;
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so that messages give the line's real position in
        // the text.
        ++lineNumber;
        if (trim(line).empty() || trim(line)[0] == '#') {
            continue;
        }
        const auto fields = splitTabs(line);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 6) {
            error =
                where + "expected 6 tab-separated columns, found " + std::to_string(fields.size());
            return std::nullopt;
        }
        PictureEntry entry;
        entry.name = trim(fields[0]);
        entry.theme = trim(fields[1]);
        entry.destination = trim(fields[4]);
        entry.source = trim(fields[5]);
        entry.line = lineNumber;
        // Five characters mean at least one before the extension, and the length test must come
        // first because `size() - 4` would wrap round on a shorter name.
        if (entry.name.size() < 5 || entry.name.substr(entry.name.size() - 4) != ".png" ||
            entry.name.find('/') != std::string::npos) {
            error = where + "the name '" + entry.name + "' is not a bare .png file name";
            return std::nullopt;
        }
        if (!isKnownTheme(entry.theme)) {
            error = where + "unknown theme '" + entry.theme + "'";
            return std::nullopt;
        }
        if (!parseSize(trim(fields[2]), entry.widthPoints) ||
            !parseSize(trim(fields[3]), entry.heightPoints)) {
            error = where + "the size of " + entry.name + " must be two whole numbers 1..4096";
            return std::nullopt;
        }
        // Again the length is tested first, and a bare ".plist" with nothing before it does not
        // count as an atlas.
        const bool atlas = entry.destination.size() > 6 &&
                           entry.destination.substr(entry.destination.size() - 6) == ".plist";
        if (!atlas && !entry.isFile()) {
            error =
                where + "the destination of " + entry.name + " must be an atlas .plist or 'file'";
            return std::nullopt;
        }
        if (entry.source.empty()) {
            error = where + entry.name + " has no source";
            return std::nullopt;
        }
        // Names must be unique across all destinations, not just within one atlas, since `find`
        // looks a picture up by name alone.
        if (!names.insert(entry.name).second) {
            error = where + entry.name + " is listed twice";
            return std::nullopt;
        }
        // Moving the entry empties its strings, so this comes after the last use of its name.
        manifest.entries_.push_back(std::move(entry));
    }
    // Reached also by a text of nothing but comments and blank lines.
    if (manifest.entries_.empty()) {
        error = "the manifest lists no picture";
        return std::nullopt;
    }
    return manifest;
}

// Null when no entry has exactly this name.
const PictureEntry* Manifest::find(const std::string& name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const PictureEntry& entry) { return entry.name == name; });
    return found == entries_.end() ? nullptr : &*found;
}

// Each atlas appears once, where it is first mentioned. Searching the result, unlike collecting
// into a sorted set, keeps that order.
std::vector<std::string> Manifest::atlases() const {
    std::vector<std::string> result;
    for (const auto& entry : entries_) {
        if (!entry.isFile() &&
            std::find(result.begin(), result.end(), entry.destination) == result.end()) {
            result.push_back(entry.destination);
        }
    }
    return result;
}

// Matches the destination exactly; an unknown one gives an empty list.
std::vector<const PictureEntry*> Manifest::entriesFor(const std::string& destination) const {
    std::vector<const PictureEntry*> result;
    for (const auto& entry : entries_) {
        if (entry.destination == destination) {
            result.push_back(&entry);
        }
    }
    return result;
}

}  // namespace reversi::atlas
