/*
 * Splits the text a player gives into scheme, host, port and base path, and writes those parts
 * back as an address or a Host header. parse works from left to right: it cuts off the scheme,
 * splits the rest at the first slash, checks host and port, then the path, and stops at the first
 * thing it refuses with a sentence in `problem`. hostHeader and text rely on the form parse
 * leaves: no brackets in the host, a port that is filled in, no slash at the end of the base.
 */
#include "hosts/net/ServerAddress.h"

#include <algorithm>
#include <charconv>

namespace {

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool isPathCharacter(char c) {
    return isHostCharacter(c) || c == '/' || c == '_' || c == '~';
}

const char* defaultPort(bool secure) {
    return secure ? "443" : "80";
}

}  // namespace

std::string ServerAddress::hostHeader() const {
    // parse lets a colon into the host only for IPv6, so a colon tells that the brackets must come
    // back: "::1" with port 8080 gives "[::1]:8080".
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return port == defaultPort(secure) ? shownHost : shownHost + ":" + port;
}

std::string ServerAddress::text() const {
    return std::string(secure ? "https://" : "http://") + hostHeader() + base;
}

std::optional<ServerAddress> ServerAddress::parse(std::string_view text, std::string& problem) {
    ServerAddress address;
    if (text.starts_with("https://")) {
        address.secure = true;
        text.remove_prefix(8);
    } else if (text.starts_with("http://")) {
        text.remove_prefix(7);
    } else {
        problem = "the server address must begin with http:// or https://";
        return std::nullopt;
    }
    // Without a slash, substr takes the whole rest as the authority. A query right after the host,
    // as in "host?x", stays in the authority and fails the host check.
    const std::size_t slash = text.find('/');
    std::string_view authority = text.substr(0, slash);
    std::string_view path =
        slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    if (authority.find('@') != std::string_view::npos) {
        problem = "the server address must not carry a user name or password";
        return std::nullopt;
    }
    std::string_view port;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            problem = "the server address has an unclosed [";
            return std::nullopt;
        }
        address.host = std::string(authority.substr(1, close - 1));
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(":")) {
            problem = "the server address has text after its ]";
            return std::nullopt;
        }
        port = rest.empty() ? rest : rest.substr(1);
        const bool ipv6 = !address.host.empty() &&
                          std::all_of(address.host.begin(), address.host.end(), [](char c) {
                              return c == ':' || c == '.' || (c >= '0' && c <= '9') ||
                                     (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                          });
        if (!ipv6) {
            problem = "the server address has no IPv6 address inside its [ ]";
            return std::nullopt;
        }
    } else {
        // An IPv6 address without brackets is refused here: "::1" splits at its first colon and
        // leaves an empty host.
        const std::size_t colon = authority.find(':');
        address.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
        }
        if (address.host.empty() ||
            !std::all_of(address.host.begin(), address.host.end(), isHostCharacter)) {
            problem = "the server address has no host name, or one with characters no host has";
            return std::nullopt;
        }
    }
    // "host:" with nothing after the colon counts as no port given.
    if (port.empty()) {
        address.port = defaultPort(address.secure);
    } else {
        int number = 0;
        // The number must fill the whole text: for "80a" the parse stops at the "a", short of the
        // end, and the port is refused.
        const auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (status != std::errc() || end != port.data() + port.size() || number < 1 ||
            number > 65535) {
            problem = "the server address has a port that is no number from 1 to 65535";
            return std::nullopt;
        }
        // Written back from the number, so that "0443" becomes "443" and compares equal to the
        // scheme's own port.
        address.port = std::to_string(number);
    }
    // "/" becomes "" and "/play//" becomes "/play".
    while (path.ends_with("/")) {
        path.remove_suffix(1);
    }
    if (!std::all_of(path.begin(), path.end(), isPathCharacter) ||
        path.find("..") != std::string_view::npos) {
        problem = "the server address has a path with characters a base path does not take";
        return std::nullopt;
    }
    address.base = std::string(path);
    return address;
}
