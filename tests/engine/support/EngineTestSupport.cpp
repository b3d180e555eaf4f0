/*
 * Helpers for engine tests: temporary folders that remove themselves, and plain pictures and files
 * to put in them.
 */
#include "tests/engine/support/EngineTestSupport.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/runtime/Engine.h"
#include "engine/resources/ImageCodec.h"

namespace enginetest {

TemporaryFolder::TemporaryFolder() {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Process id, clock and counter together keep folders apart, between test programs running
    // side by side as well as within one.
    path_ = std::filesystem::temp_directory_path() /
            ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code form doesn't throw on a failed removal, which would end the program from
    // inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

engine::Image solidImage(int width, int height, engine::Color4B color) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, color);
        }
    }
    return image;
}

bool writePng(const engine::Image& image, const std::string& path) {
    engine::ImageCodec* codec = engine::Engine::imageCodec();
    std::string error;
    // A missing codec gives false, as a failed write does; the error text is dropped.
    return codec != nullptr && codec->savePng(image, path, error);
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line feeds as given.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace enginetest
