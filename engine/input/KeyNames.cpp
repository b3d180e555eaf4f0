/*
 * Turns a key name in any letter case into its one canonical spelling, through a rule for single
 * letters and digits and a table for the rest.
 */
#include "engine/input/KeyNames.h"

#include <array>
#include <cctype>

namespace engine::key_names {

namespace {

// The named keys a player or a script can press besides letters and digits.
constexpr std::array<std::string_view, 24> kNamedKeys = {
    "Return", "Escape", "Space", "Tab", "Backspace", "Delete",   "Left",         "Right",
    "Up",     "Down",   "Home",  "End", "PageUp",    "PageDown", "Keypad Enter", "F1",
    "F2",     "F3",     "F4",    "F5",  "F6",        "F7",       "F8",           "F9",
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // The casts keep a negative char out of tolower, where it would be undefined behaviour.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// "u" becomes "U" and "pageup" becomes "PageUp". Any other single character, such as "+", falls
// through to the table, whose entries are all longer, and gives nothing.
std::optional<std::string> canonical(std::string_view name) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    }
    for (std::string_view known : kNamedKeys) {
        if (sameIgnoringCase(name, known)) {
            return std::string(known);
        }
    }
    return std::nullopt;
}

}  // namespace engine::key_names
