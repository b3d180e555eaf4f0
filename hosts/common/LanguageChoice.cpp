/*
 * Turns a command-line code, a locale variable or a browser tag into one of the two languages. The
 * command-line code is strict and can be refused, while the other two sources always give an
 * answer, with English for whatever is not Russian. The environment is read through a passed-in
 * function, so a caller can supply its own values.
 */
#include "hosts/common/LanguageChoice.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace {

// Changes ASCII letters only, so the result does not depend on the C library's current locale.
char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The second word must already be in lower case, since only the first one is converted.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowered(text[i]) != lowerCaseWord[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<LanguageChoice::Language> LanguageChoice::parse(std::string_view code) {
    if (equalsIgnoringCase(code, "en")) {
        return Language::english;
    }
    if (equalsIgnoringCase(code, "ru")) {
        return Language::russian;
    }
    return std::nullopt;
}

LanguageChoice::Language LanguageChoice::fromEnvironment(const EnvironmentLookup& lookup) {
    // The locale categories in the order the C library itself consults them for messages: the
    // first one that is set and not empty speaks for the user.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty lookup function counts as an environment with nothing set, which ends in
        // English.
        const char* value = lookup ? lookup(name) : nullptr;
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // A locale reads "language[_territory][.codeset][@modifier]"; only the language counts.
        const std::string_view locale(value);
        // "ru_RU.UTF-8" is cut to "ru"; a locale with none of these separators, such as "C", is
        // taken whole.
        const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
        // The first variable with a value decides even when it is not Russian: LC_ALL=C with
        // LANG=ru_RU gives English.
        return equalsIgnoringCase(language, "ru") ? Language::russian : Language::english;
    }
    return Language::english;
}

LanguageChoice::Language LanguageChoice::fromLanguageTag(std::string_view tag) {
    // A tag reads "language[-script][-region]..."; only the language counts.
    const std::string_view language = tag.substr(0, tag.find('-'));
    return equalsIgnoringCase(language, "ru") ? Language::russian : Language::english;
}

LanguageChoice::Language LanguageChoice::choose(std::optional<std::string_view> argument,
                                                const EnvironmentLookup& lookup) {
    if (argument) {
        if (const std::optional<Language> chosen = parse(*argument)) {
            return *chosen;
        }
        // A string_view need not end in a null character, which %s relies on, so the log gets a
        // copy.
        const std::string shown(*argument);
        engine::log("--lang %s: no such language (en or ru); using the locale's language",
                    shown.c_str());
    }
    return fromEnvironment(lookup);
}

LanguageChoice::EnvironmentLookup LanguageChoice::processEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

const char* LanguageChoice::tableName(Language language) {
    return language == Language::russian ? "ru" : "en";
}
