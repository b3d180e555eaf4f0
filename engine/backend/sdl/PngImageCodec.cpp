/*
 * Loads PNG files with libpng's simplified API and passes whatever lacks the PNG signature, and
 * all writing, to the stb codec. The choice rests on the first eight bytes and not on the file's
 * extension. The header is read and its size checked before memory for the pixels is taken.
 */
#include "engine/backend/sdl/PngImageCodec.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// A file that does not open or holds fewer than eight bytes counts as not PNG.
bool hasPngSignature(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    png_byte head[8] = {};
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
           png_sig_cmp(head, 0, sizeof head) == 0;
}

}  // namespace

bool PngImageCodec::load(const std::string& path, Image& out, std::string& error) {
    if (!hasPngSignature(path)) {
        // Missing files and folders get their reason there too.
        return others_.load(path, out, error);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = std::string("not a picture (") + png.message + ")";
        png_image_free(&png);
        return false;
    }
    const auto width = static_cast<int>(png.width);
    const auto height = static_cast<int>(png.height);
    // Tested on libpng's unsigned values, so that a side too large for int cannot slip through as
    // a negative number.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(maxSide) ||
        png.height > static_cast<png_uint_32>(maxSide)) {
        error = "unusable picture size " + std::to_string(png.width) + " x " +
                std::to_string(png.height);
        png_image_free(&png);
        return false;
    }
    // Straight alpha, four bytes a pixel, rows from the top: the picture's own layout.
    png.format = PNG_FORMAT_RGBA;
    // Sized before decoding, because libpng writes straight into this memory; the row stride of 0
    // below means tightly packed rows.
    out = Image(width, height);
    if (png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        error = std::string("the picture cannot be decoded (") + png.message + ")";
        png_image_free(&png);
        out = Image();
        return false;
    }
    return true;
}

bool PngImageCodec::savePng(const Image& image, const std::string& path, std::string& error) {
    return others_.savePng(image, path, error);
}

}  // namespace engine
