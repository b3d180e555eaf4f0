#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace reversi::server {

// The files of the web version under one folder. A request path can only ever name a regular
// file inside that folder: percent-escapes are decoded first, and "..", empty or hidden
// segments, backslashes and NUL are refused; a symbolic link that leads out is refused too.
class StaticFiles {
  public:
    explicit StaticFiles(std::filesystem::path root);

    struct File {
        std::filesystem::path path;
        std::string contentType;
    };

    // "/" is index.html; the query is ignored. Nothing for a path that names no file.
    std::optional<File> find(std::string_view target) const;

    const std::filesystem::path& root() const { return root_; }

    static std::string contentTypeOf(const std::filesystem::path& path);

  private:
    std::filesystem::path root_;
};

}  // namespace reversi::server
