#pragma once

#include <optional>
#include <string>
#include <string_view>

// The match server's address as a player gives it: "http://host[:port][/base]" or the same with
// "https". Nothing else is taken: no other scheme, no user name or password in the address, no
// query, and only the characters of host names, so that the address cannot change what a
// request is.
struct ServerAddress {
    bool secure = false;
    std::string host;  // without the brackets of an IPv6 address
    std::string port;  // the scheme's own when none is given
    std::string base;  // "" or a path without a trailing slash, put before every request path

    // The address again, in its plain form: "https://host", "http://host:8080/base".
    std::string text() const;
    // The Host header's value: the host, and the port when it is not the scheme's own.
    std::string hostHeader() const;

    // The address, or nothing with the reason in `problem`.
    static std::optional<ServerAddress> parse(std::string_view text, std::string& problem);
};
