/*
 * Parses the font map into names and paths and gathers each problem as a text instead of stopping
 * at the first. Lines pass through trimmed from StringTableFile.h, and faulty ones are reported
 * with their number and left out. A file that cannot be opened gives one problem and no paths, so
 * callers should look at the problems too.
 */
#pragma once

// Reading fonts.map: `NAME = RELATIVE/PATH` per line, `#` comments.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/assets/StringTableFile.h"

namespace reversi::assets_check {

struct FontMapFile {
    std::map<std::string, std::string> paths;
    std::vector<std::string> problems;

    static FontMapFile read(const std::filesystem::path& path) {
        FontMapFile map;
        std::ifstream file(path);
        if (!file) {
            map.problems.push_back(path.string() + ": cannot be opened");
            return map;
        }
        std::string line;
        int number = 0;
        while (std::getline(file, line)) {
            ++number;
            const std::string content = trimmed(line);
            if (content.empty() || content[0] == '#') {
                continue;
            }
            const auto equals = content.find('=');
            // Without an equals sign the whole line becomes the name and the target stays empty,
            // which the check below reports.
            const std::string name = trimmed(content.substr(0, equals));
            const std::string target =
                equals == std::string::npos ? std::string() : trimmed(content.substr(equals + 1));
            if (name.empty() || target.empty()) {
                map.problems.push_back("fonts.map:" + std::to_string(number) +
                                       ": not of the form NAME = PATH");
                continue;
            }
            // emplace leaves an existing entry alone, so the first path counts.
            if (!map.paths.emplace(name, target).second) {
                map.problems.push_back("fonts.map:" + std::to_string(number) + ": " + name +
                                       " is mapped twice");
            }
        }
        return map;
    }
};

}  // namespace reversi::assets_check
