#include "hosts/server/DatabaseAddress.h"

#include <regex>

namespace reversi::server {

bool isPostgresAddress(const std::string& address) {
    return address.starts_with("postgresql://") || address.starts_with("postgres://");
}

std::string addressForLog(const std::string& address) {
    if (isPostgresAddress(address)) {
        std::string shown = address;
        const std::size_t scheme = shown.find("://") + 3;
        // The user part ends at the last '@' before the host's path, query or end.
        const std::size_t hostEnd = shown.find_first_of("/?", scheme);
        const std::size_t at =
            shown.rfind('@', hostEnd == std::string::npos ? shown.size() : hostEnd);
        if (at != std::string::npos && at >= scheme) {
            const std::size_t colon = shown.find(':', scheme);
            if (colon != std::string::npos && colon < at) {
                shown.replace(colon + 1, at - colon - 1, "***");
            }
        }
        // A password may also come as a query parameter.
        static const std::regex query("([?&]password=)[^&]*");
        return std::regex_replace(shown, query, "$1***");
    }
    // The key=value form.
    static const std::regex key(R"((password\s*=\s*)('(\\.|[^'])*'|\S*))");
    return std::regex_replace(address, key, "$1***");
}

}  // namespace reversi::server
