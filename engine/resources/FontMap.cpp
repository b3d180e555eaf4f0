/*
 * Turns font names into full paths of font files and remembers the answers. resolve loads the map
 * on first use, translates the name through entries_, and leaves the folder search to FileUtils.
 * found_ holds resolved paths and is valid only for the current entries_ and the search list
 * copied in foundInFolders_, so a change to either has to empty it.
 */
#include "engine/resources/FontMap.h"

#include <sstream>

#include "engine/resources/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::string trim(const std::string& text) {
    const char* spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

}  // namespace

FontMap* FontMap::getInstance() {
    static FontMap* instance = new FontMap();
    return instance;
}

void FontMap::reset() {
    loaded_ = false;
    entries_.clear();
    reportedMissing_.clear();
    found_.clear();
}

void FontMap::loadFromText(const std::string& text, const std::string& sourceName) {
    // Remembered paths came from the old map and go with it. reportedMissing_ stays, so a name
    // already reported is not logged again until reset().
    entries_.clear();
    found_.clear();
    // Keeps a later resolve from reading "fonts.map" over this text.
    loaded_ = true;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A UTF-8 byte order mark is not among the characters trim removes and would otherwise
        // become part of the first name.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
        }
        std::string content = trim(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        // The first '=' splits the line, so "Title = fonts/a=b.otf" gives "Title" and
        // "fonts/a=b.otf".
        std::size_t equals = content.find('=');
        std::string name =
            equals == std::string::npos ? std::string() : trim(content.substr(0, equals));
        std::string path =
            equals == std::string::npos ? std::string() : trim(content.substr(equals + 1));
        if (name.empty() || path.empty()) {
            log("FontMap: %s line %d is not `NAME = PATH`; skipped", sourceName.c_str(), number);
            continue;
        }
        if (!FileUtils::isSafeRelativeName(path)) {
            log("FontMap: %s line %d names a file outside the resources; skipped",
                sourceName.c_str(), number);
            continue;
        }
        // A later line with the same name replaces the earlier one.
        entries_[name] = path;
    }
}

void FontMap::loadIfNeeded() {
    if (loaded_) {
        return;
    }
    // Set before the search, so a missing or unreadable map is tried and logged once, not at each
    // resolve.
    loaded_ = true;
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename("fonts.map");
    if (path.empty()) {
        log("FontMap: no fonts.map in the resources; font names are used as file names");
        return;
    }
    if (auto text = FileUtils::readFile(path)) {
        loadFromText(*text, path);
    }
}

std::string FontMap::resolve(const std::string& fontName) {
    loadIfNeeded();
    FileUtils* files = FileUtils::getInstance();
    // A remembered path may lie in a folder no longer searched, or be hidden by one now in front,
    // so another list empties found_.
    if (files->getSearchPaths() != foundInFolders_) {
        found_.clear();
        foundInFolders_ = files->getSearchPaths();
    }
    if (auto known = found_.find(fontName); known != found_.end()) {
        return known->second;
    }
    auto it = entries_.find(fontName);
    std::string relative = it != entries_.end() ? it->second : fontName;
    std::string path = files->fullPathForFilename(relative);
    if (!path.empty()) {
        // Failures are not remembered, so a file that appears later is found by the next call.
        found_[fontName] = path;
    }
    if (path.empty() && !reportedMissing_[fontName]) {
        reportedMissing_[fontName] = true;
        if (it != entries_.end()) {
            log("FontMap: font '%s' maps to '%s', which is not in the resources", fontName.c_str(),
                relative.c_str());
        } else {
            log("FontMap: font '%s' is neither in fonts.map nor in the resources",
                fontName.c_str());
        }
    }
    return path;
}

}  // namespace engine
