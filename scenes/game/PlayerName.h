#pragma once

#include <string>
#include <string_view>

// The panel has room for about ten bytes of a name: a longer name is cut to its first ten
// bytes and followed by "...". The cut moves back to the start of a character when it would
// fall inside a multi-byte UTF-8 character, so the label never shows half a letter.
std::string shortenPlayerName(std::string_view name);
