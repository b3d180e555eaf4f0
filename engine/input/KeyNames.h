#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keys are known by the names SDL gives them ("Right", "Return", "Escape", "Space", "U"), so a
// script and the desktop window name a key alike.
namespace key_names {

// The canonical name of a key written in any letter case ("return" and "RETURN" are "Return";
// "u" is "U"), or nothing for a name that no key has.
std::optional<std::string> canonical(std::string_view name);

}  // namespace key_names

}  // namespace engine
