/*
 * Picks the string table for a run and answers text lookups from it. The load step tries the
 * wanted language, then English, then an empty table, so a host gets a usable object even when no
 * file can be read. Lookups change state: missing keys are remembered to keep the log short.
 */
#include "hosts/common/HostTexts.h"

#include <optional>
#include <utility>

#include "engine/base/Log.h"

HostTexts HostTexts::load(const std::filesystem::path& resourcesDir,
                          LanguageChoice::Language language, std::string hostName) {
    const std::filesystem::path folder = resourcesDir / "strings";
    std::optional<StringTable> table =
        StringTable::load(folder / LanguageChoice::tableName(language));
    // When English itself was asked for, a second try would read the same file again, so it is
    // left out.
    if (!table && language != LanguageChoice::Language::english) {
        engine::log("%s: falling back to the English texts", hostName.c_str());
        table = StringTable::load(folder /
                                  LanguageChoice::tableName(LanguageChoice::Language::english));
    }
    if (!table) {
        engine::log("%s: no string table could be read; texts show their keys", hostName.c_str());
        table.emplace();
    }
    return HostTexts(std::move(*table), std::move(hostName));
}

HostTexts::HostTexts(StringTable table, std::string hostName)
    : table_(std::move(table)), hostName_(std::move(hostName)) {}

std::string HostTexts::text(std::string_view key) {
    if (const std::string* text = table_.find(key)) {
        return *text;
    }
    std::string missing(key);
    // The insert succeeds only the first time a key is missing, so a text asked for in every frame
    // logs one line.
    if (reportedMissingKeys_.insert(missing).second) {
        engine::log("%s: no text for key %s; showing the key", hostName_.c_str(), missing.c_str());
    }
    return missing;
}
