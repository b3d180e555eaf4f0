#pragma once

#include <functional>
#include <optional>
#include <string_view>

// The languages the desktop program has string tables for, and how the player's one is chosen:
// `--lang en|ru` first, else the locale of the environment (LC_ALL, LC_MESSAGES, LANG, the
// first one that is set; "ru..." means Russian), else English.
class LanguageChoice {
  public:
    enum class Language { english, russian };

    // Reads one environment variable; null when it is not set.
    using EnvironmentLookup = std::function<const char*(const char* name)>;

    // "en" or "ru" (any letter case); nothing for anything else.
    static std::optional<Language> parse(std::string_view code);

    // The language of the locale in the environment; English when no locale names Russian.
    static Language fromEnvironment(const EnvironmentLookup& lookup);

    // `argument` is the value given with `--lang`, if any. A value that names no language is
    // logged, and the environment decides.
    static Language choose(std::optional<std::string_view> argument,
                           const EnvironmentLookup& lookup);

    // The process's own environment.
    static EnvironmentLookup processEnvironment();

    // The file name of the language's string table in the resources' "strings" folder.
    static const char* tableName(Language language);
};
