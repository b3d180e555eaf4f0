/*
 * Reads string tables of KEY = text lines and plain key lists, and provides the text helpers for
 * that. StringTableFile::read takes each line through a fixed order: byte order mark and carriage
 * return, UTF-8, comments, the key, then the escapes in the text. A fault is added to the problems
 * and reading goes on, so one pass shows them all. The helpers also stand alone: linesOf splits
 * finished texts, and decodeUtf8 yields code points.
 */
#pragma once

// Reading the string tables and the list of required keys the way the checks need them:
// strictly, collecting every problem with its line number instead of stopping at the first.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace reversi::assets_check {

struct StringTableFile {
    std::map<std::string, std::string> texts;
    std::vector<std::string> problems;

    // Defined further down, after the helpers it calls.
    static StringTableFile read(const std::filesystem::path& path);
};

// Splits a text into its lines the way the multi-line label does: at every line feed, with
// no empty last line after a final line feed.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Text after the last line feed is a line only if there is some: A, two line feeds and B give
    // three lines with an empty one between, A and one line feed give one, and an empty text gives
    // none.
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

// Decodes UTF-8; returns false on a malformed or overlong sequence.
inline bool decodeUtf8(const std::string& text, std::vector<char32_t>& codePoints) {
    // On failure the vector keeps the code points decoded before the fault, so it is complete only
    // when the answer is true.
    codePoints.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        // The high bits of the first byte give the length, and the mask keeps its value bits. For
        // D0 9F the length is 2 and the value starts at 0x10; shifted by six and joined with 0x1F
        // it becomes 0x41F.
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07u;
        } else {
            // A continuation byte where a character should start, or a byte from F8 upwards.
            return false;
        }
        // Checked before the following bytes are read, so a sequence cut off at the end is refused
        // and the loop below stays inside the text.
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are refused
        // as well.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        codePoints.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Takes off spaces and tabs only. A carriage return stays, which is why the table reader removes
// it beforehand.
inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A capital letter first, then capitals, digits and underscores: MENU_BUTTON_3 passes, while
// 3_MENU and an empty key do not.
inline bool isKey(const std::string& key) {
    if (key.empty() || key[0] < 'A' || key[0] > 'Z') {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

inline StringTableFile StringTableFile::read(const std::filesystem::path& path) {
    StringTableFile table;
    // Binary mode, so that carriage returns reach the check below on every platform.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        table.problems.push_back(path.string() + ": cannot be opened");
        return table;
    }
    std::string line;
    int number = 0;
    std::vector<char32_t> ignored;
    while (std::getline(file, line)) {
        ++number;
        const std::string where = path.filename().string() + ":" + std::to_string(number) + ": ";
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            table.problems.push_back(where + "starts with a byte order mark");
            // Removed after being reported, so that the first line's key can still be read.
            line.erase(0, 3);
        }
        if (!line.empty() && line.back() == '\r') {
            table.problems.push_back(where + "ends with a carriage return");
            line.pop_back();
        }
        if (!decodeUtf8(line, ignored)) {
            table.problems.push_back(where + "is not valid UTF-8");
            continue;
        }
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        // Only the first equals sign divides the line; further ones belong to the text.
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            table.problems.push_back(where + "has no '='");
            continue;
        }
        const std::string key = trimmed(content.substr(0, equals));
        const std::string raw = trimmed(content.substr(equals + 1));
        if (!isKey(key)) {
            table.problems.push_back(where + "'" + key + "' is not an upper-case key");
            continue;
        }
        std::string text;
        bool escapesOk = true;
        // Reads escapes from left to right and skips the second character of each pair, so two
        // backslashes and an n give a backslash and an n, not a line feed. A backslash before
        // anything else, or at the very end, is dropped and marks the line as faulty.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                text += raw[i];
                continue;
            }
            if (i + 1 < raw.size() && raw[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else if (i + 1 < raw.size() && raw[i + 1] == '\\') {
                text += '\\';
                ++i;
            } else {
                escapesOk = false;
            }
        }
        // Reported once per line, however many there are; the text is still stored, so the key
        // does not count as missing.
        if (!escapesOk) {
            table.problems.push_back(where + key + " has a backslash that is neither \\n nor \\\\");
        }
        // The first definition stays in the table.
        if (!table.texts.emplace(key, text).second) {
            table.problems.push_back(where + key + " is defined twice");
        }
    }
    return table;
}

// The list of keys the code asks for: one key per line, `#` comments, blank lines ignored.
inline std::vector<std::string> readKeyList(const std::filesystem::path& path) {
    std::vector<std::string> keys;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Here a # starts a comment anywhere in the line, unlike in the tables, where it must come
        // first. Without one, find gives npos and the whole line is kept.
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (!content.empty()) {
            keys.push_back(content);
        }
    }
    // Keys keep the order of the file, repeats included; a file that cannot be opened gives an
    // empty list.
    return keys;
}

}  // namespace reversi::assets_check
