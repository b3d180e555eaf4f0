#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// One language's texts, read from a string table: UTF-8, one `KEY = text` per line, `#` starts
// a comment line, blank lines are ignored, and in a text `\n` stands for a line feed and `\\`
// for a backslash. A line that cannot be read is logged with its line number and skipped, so
// one slip in a table costs one text, never the table.
class StringTable {
  public:
    // Parses the contents of a table; `sourceName` names it in log lines.
    static StringTable parse(std::string_view contents, std::string_view sourceName);

    // Reads and parses a table file; nothing (and a log line) when the file cannot be read.
    static std::optional<StringTable> load(const std::filesystem::path& file);

    // The text of `key`, or null when the table has none.
    const std::string* find(std::string_view key) const;

    std::size_t size() const { return texts_.size(); }

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> texts_;
};
