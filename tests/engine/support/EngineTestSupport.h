#pragma once

#include <filesystem>
#include <string>

#include "engine/base/Color4B.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/resources/Image.h"

namespace enginetest {

// A folder of its own under the system's temporary folder, removed at the end of the test.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A picture filled with one colour.
engine::Image solidImage(int width, int height, engine::Color4B color);
// Writes a picture as PNG through the headless session's codec.
bool writePng(const engine::Image& image, const std::string& path);
void writeText(const std::string& path, const std::string& text);

}  // namespace enginetest
