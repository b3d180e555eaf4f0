/*
 * Reads a string table file into a map from key to text. The whole file is loaded at once, cut
 * into lines, and each line is trimmed and split; problems in a line are logged while parsing goes
 * on. Only a file that cannot be read gives no table, so an empty file is a valid table without
 * texts.
 */
#include "hosts/common/StringTable.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    // The carriage return is included so that files with Windows line ends parse the same as
    // others.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Turns the two escapes of the table format into their characters. Any other backslash stays
// as it is written, so a stray one shows up on screen instead of eating a letter.
std::string unescape(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is. Pairs are consumed
        // from the left, so two backslashes followed by n give one backslash and the letter n, not
        // a line feed.
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'n') {
                result += '\n';
                ++i;
                continue;
            }
            if (text[i + 1] == '\\') {
                result += '\\';
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

}  // namespace

StringTable StringTable::parse(std::string_view contents, std::string_view sourceName) {
    StringTable table;
    const std::string source(sourceName);
    // Left in place, the mark would become part of the first key, or hide the # of a first comment
    // line.
    if (contents.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        contents.remove_prefix(kByteOrderMark.size());
    }
    int lineNumber = 0;
    while (!contents.empty()) {
        ++lineNumber;
        const std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // The last line may lack a line feed; then everything left is consumed, which ends the
        // loop.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);

        line = trim(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first equals sign splits the line, so "A = b = c" gives key A the text "b = c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            engine::log("%s:%d: no '=' in this line of the string table; line skipped",
                        source.c_str(), lineNumber);
            continue;
        }
        const std::string key(trim(line.substr(0, equals)));
        if (key.empty()) {
            engine::log("%s:%d: a text without a key in the string table; line skipped",
                        source.c_str(), lineNumber);
            continue;
        }
        const bool repeated = table.texts_.contains(key);
        if (repeated) {
            engine::log("%s:%d: key %s is given twice in the string table; the later text is kept",
                        source.c_str(), lineNumber, key.c_str());
        }
        // Trimming comes before unescaping, so a line feed written as an escape at the end of a
        // text survives.
        table.texts_.insert_or_assign(key, unescape(trim(line.substr(equals + 1))));
    }
    return table;
}

std::optional<StringTable> StringTable::load(const std::filesystem::path& file) {
    std::error_code error;
    std::ifstream in;
    // Opening a directory as a stream can succeed on some systems, so other kinds of file are
    // ruled out first. The error_code form reports a failure as false instead of throwing.
    if (std::filesystem::is_regular_file(file, error)) {
        in.open(file, std::ios::binary);
    }
    if (!in.is_open()) {
        engine::log("Cannot open the string table %s", file.string().c_str());
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        engine::log("Cannot read the string table %s", file.string().c_str());
        return std::nullopt;
    }
    // The temporary strings live until parse returns, and the table keeps its own copies, so no
    // view is left dangling.
    return parse(contents.str(), file.string());
}

const std::string* StringTable::find(std::string_view key) const {
    // The map's transparent hash and comparison allow a lookup by view without building a string.
    // The result points into the table and must not outlive it.
    const auto found = texts_.find(key);
    return found == texts_.end() ? nullptr : &found->second;
}
