/*
 * Loads picture files into four-channel images and saves such images as PNG. load reads the size
 * from the header, checks it, and only then decodes and copies the pixels. savePng encodes into
 * memory through appendBytes and passes the finished bytes to FileUtils::writeFile. Both return
 * false with the reason in error, and a failed load leaves out unchanged.
 */
#include "engine/backend/stb/StbImageCodec.h"

// Private copies of the decoder and encoder: no symbol clashes with other users of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Pixels from stb_image have to go back through its own free function.
struct PixelsFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// context is the vector that savePng passes in. Appending keeps the result right however many
// pieces the encoder delivers.
void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool StbImageCodec::load(const std::string& path, Image& out, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // This call puts the file position back where it was, so the decoder below starts at the
    // beginning again.
    if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return false;
    }
    // At the limit, 16384 x 16384 x 4 is 1073741824 bytes, which still fits in an int.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        error = "unusable picture size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // channels receives the file's own count, but the pixels returned have four channels, as the
    // copy below needs.
    std::unique_ptr<stbi_uc, PixelsFree> pixels(
        stbi_load_from_file(file.get(), &width, &height, &channels, STBI_rgb_alpha));
    if (!pixels) {
        error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    out = Image(width, height);
    std::memcpy(out.pixels.data(), pixels.get(), out.pixels.size());
    return true;
}

bool StbImageCodec::savePng(const Image& image, const std::string& path, std::string& error) {
    // The encoder takes the sizes on trust, so a buffer that does not match them is refused here.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) * 4) {
        error = "empty picture";
        return false;
    }
    // Encoded in memory first, so that writing the file is checked at every step.
    std::vector<unsigned char> encoded;
    if (stbi_write_png_to_func(appendBytes, &encoded, image.width, image.height, 4,
                               image.pixels.data(), image.width * 4) == 0 ||
        encoded.empty()) {
        error = "the picture cannot be encoded";
        return false;
    }
    return FileUtils::writeFile(path, encoded.data(), encoded.size(), error);
}

}  // namespace engine
