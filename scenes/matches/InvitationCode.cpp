/*
 * Reduces pasted text to a bare invitation code, or to nothing when it does not fit. The text is
 * trimmed, cut down to the value after the marker if there is one, then checked for length and
 * character by character while being upper-cased.
 */
#include "scenes/matches/InvitationCode.h"

namespace {

constexpr std::size_t codeLength = 10;

bool isCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '9');
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::string> invitationCodeFrom(std::string_view codeOrLink) {
    std::string_view text = trimmed(codeOrLink);
    constexpr std::string_view marker = "invite=";
    if (const std::size_t at = text.find(marker); at != std::string_view::npos) {
        text = text.substr(at + marker.size());
        // Without a & or # the search gives npos and the whole rest is kept;
        // "invite=abcdefgh23&x=1" leaves "abcdefgh23".
        text = text.substr(0, text.find_first_of("&#"));
    }
    if (text.size() != codeLength) {
        return std::nullopt;
    }
    std::string code;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        // Checked after upper-casing, so "a" passes as "A", while 0, 1 and inner spaces reject the
        // whole text.
        if (!isCodeCharacter(c)) {
            return std::nullopt;
        }
        code += c;
    }
    return code;
}
