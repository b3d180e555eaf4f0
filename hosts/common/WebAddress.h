#pragma once

#include <string>
#include <string_view>

// The addresses the desktop program hands to the desktop's opener: web pages only.
class WebAddress {
  public:
    // True for an absolute "http://host..." or "https://host..." address (scheme in any letter
    // case) with a host and without control characters. Everything else — "file:",
    // "javascript:", an application's own scheme, a relative path — is not opened.
    static bool isOpenable(std::string_view address);

    // A copy fit for a log line: control characters and backslashes written as \xNN escapes, so
    // that an address cannot forge further lines.
    static std::string printable(std::string_view address);
};
