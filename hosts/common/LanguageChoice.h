#pragma once

#include <functional>
#include <optional>
#include <string_view>

// The languages the game has string tables for, and how the player's one is chosen. On the
// desktop: `--lang en|ru` first, else the locale of the environment (LC_ALL, LC_MESSAGES, LANG,
// the first one that is set; "ru..." means Russian), else English. In a browser: the browser's
// language tag ("ru", "ru-RU" mean Russian), else English.
class LanguageChoice {
  public:
    enum class Language { english, russian };

    // Reads one environment variable; null when it is not set.
    using EnvironmentLookup = std::function<const char*(const char* name)>;

    // "en" or "ru" (any letter case); nothing for anything else.
    static std::optional<Language> parse(std::string_view code);

    // The language of the locale in the environment; English when no locale names Russian.
    static Language fromEnvironment(const EnvironmentLookup& lookup);

    // The language of a browser's language tag (navigator.language): "ru" or "ru-<region>" in
    // any letter case is Russian, everything else English.
    static Language fromLanguageTag(std::string_view tag);

    // `argument` is the value given with `--lang`, if any. A value that names no language is
    // logged, and the environment decides.
    static Language choose(std::optional<std::string_view> argument,
                           const EnvironmentLookup& lookup);

    // The process's own environment.
    static EnvironmentLookup processEnvironment();

    // The file name of the language's string table in the resources' "strings" folder.
    static const char* tableName(Language language);
};
