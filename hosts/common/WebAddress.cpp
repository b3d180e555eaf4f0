/*
 * Decides whether an address may be opened as a web page, and makes addresses fit for a log line.
 * The check works from left to right over views of the same text: control characters, scheme,
 * slashes, then the host cut out of the authority. It does not decode or normalize the address,
 * nor look the host up.
 */
#include "hosts/common/WebAddress.h"

#include <cstdio>

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Setting bit 0x20 turns "H" (0x48) into "h" (0x68). It is done for letters only, because
        // it would turn other characters into different ones, such as "@" into a backquote.
        const char c = isAsciiLetter(text[i]) ? static_cast<char>(text[i] | 0x20) : text[i];
        if (c != lowerCaseWord[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool WebAddress::isOpenable(std::string_view address) {
    for (const char c : address) {
        if (isControl(c)) {
            return false;
        }
    }
    // scheme = letter *( letter / digit / "+" / "-" / "." ), ended by the first ":".
    const std::size_t colon = address.find(':');
    // The order matters: an empty address has no colon and is refused before front() is called on
    // it.
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(address.front())) {
        return false;
    }
    const std::string_view scheme = address.substr(0, colon);
    for (const char c : scheme) {
        if (!isSchemeCharacter(c)) {
            return false;
        }
    }
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) {
        return false;
    }
    // "//" and an authority that names a host: it ends at the first "/", "?" or "#", and the
    // host is what remains after any "user@" and before any ":port".
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        return false;
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 address holds colons of its own, so its brackets mark its ends: "[::1]:80" gives
    // "::1". Without the closing bracket the host becomes empty and is refused below.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        return false;
    }
    // Browsers commonly read a backslash as a slash, which would end the host at another place
    // than it ends here.
    for (const char c : host) {
        if (c == ' ' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::string WebAddress::printable(std::string_view address) {
    std::string shown;
    shown.reserve(address.size());
    for (const char c : address) {
        // The backslash is escaped too, as \x5C, so that an address containing the literal text
        // \x0A looks different from one with a real line feed.
        if (isControl(c) || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}
