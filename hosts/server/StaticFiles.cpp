/*
 * Turns the target of a request into a file under one root folder and the content type to send
 * with it. The constructor brings the root into canonical form once; find cuts the target at the
 * query, decodes it, builds a relative path segment by segment and resolves it against the root.
 * The final comparison works on whole path components and relies on both sides being resolved the
 * same way. Nothing is cached, so each lookup asks the file system again.
 */
#include "hosts/server/StaticFiles.h"

#include <array>
#include <utility>

namespace reversi::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes in one pass: "%2541" becomes "%41", not "A". A "+" stays as it is.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the "%": in "a%2", i is 1 and 1 + 2 reaches the
        // size 3, so it is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// Comparing components instead of text keeps "/srv/site2/a" out of the root "/srv/site". The root
// itself counts as inside.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) {
            return false;
        }
    }
    return true;
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) {
    std::error_code error;
    root_ = std::filesystem::canonical(root, error);
    // canonical fails for a folder that does not exist; the root then still becomes an absolute
    // path without dots.
    if (error) {
        root_ = std::filesystem::absolute(root, error).lexically_normal();
    }
}

std::optional<StaticFiles::File> StaticFiles::find(std::string_view target) const {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    auto decoded = percentDecoded(path.substr(1));
    if (!decoded) {
        return std::nullopt;
    }
    if (decoded->empty()) {
        *decoded = "index.html";
    }
    // The split comes after decoding, so an escaped slash separates segments too. "css/app.css"
    // gives "css", then "app.css"; "css/" ends in an empty segment and is refused.
    std::filesystem::path relative;
    std::string_view rest = *decoded;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment.front() == '.' ||
            segment.find('\\') != std::string_view::npos ||
            segment.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        relative /= std::string(segment);
        if (slash == std::string_view::npos) {
            break;
        }
        rest = rest.substr(slash + 1);
    }
    std::error_code error;
    // canonical follows symbolic links and fails when nothing is there, so isInside judges the
    // real location.
    std::filesystem::path full = std::filesystem::canonical(root_ / relative, error);
    if (error || !isInside(full, root_)) {
        return std::nullopt;
    }
    if (std::filesystem::is_directory(full, error)) {
        full /= "index.html";
    }
    if (!std::filesystem::is_regular_file(full, error)) {
        return std::nullopt;
    }
    return File{full, contentTypeOf(full)};
}

std::string StaticFiles::contentTypeOf(const std::filesystem::path& path) {
    // The 16 must match the entries: a larger number would add empty pairs, and a file without an
    // extension would get an empty type.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".mp3", "audio/mpeg"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".plist", "application/xml"},
    }};
    const std::string extension = path.extension().string();
    for (const auto& [suffix, type] : types) {
        if (extension == suffix) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

}  // namespace reversi::server
