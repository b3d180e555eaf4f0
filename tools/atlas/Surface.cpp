/*
 * Wraps a cairo image surface so that a null pointer is the one sign of a missing picture.
 * Creating or reading a picture drops cairo's error surfaces, and the size, pixel and writing
 * methods test valid() before they touch cairo.
 */
#include "tools/atlas/Surface.h"

#include <cstring>

namespace reversi::atlas {

Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // On failure cairo returns a non-null surface that carries an error status, so it is dropped
    // here; otherwise valid() would be true for it.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        surface_.reset();
    }
}

Surface Surface::readPng(const std::string& path, std::string& error) {
    Surface result;
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        error = "cannot read the picture " + path + ": " +
                cairo_status_to_string(cairo_surface_status(loaded));
        // Even an error surface is owned by the caller and must be released, after its status has
        // been read for the message.
        cairo_surface_destroy(loaded);
        return result;
    }
    result.surface_.reset(loaded);
    return result;
}

bool Surface::writePng(const std::string& path, std::string& error) const {
    if (!valid()) {
        error = "no picture to write to " + path;
        return false;
    }
    // Drawing may still be pending in cairo, so it is completed before the pixels are used.
    cairo_surface_flush(surface_.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface_.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

int Surface::width() const {
    return valid() ? cairo_image_surface_get_width(surface_.get()) : 0;
}

int Surface::height() const {
    return valid() ? cairo_image_surface_get_height(surface_.get()) : 0;
}

std::uint32_t Surface::pixel(int x, int y) const {
    // Outside the picture, or without one, the answer is 0, which reads as fully transparent
    // black.
    if (!valid() || x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    cairo_surface_flush(surface_.get());
    const unsigned char* row =
        cairo_image_surface_get_data(surface_.get()) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t argb = 0;
    const unsigned char* bytes = row + static_cast<std::ptrdiff_t>(x) * 4;
    std::memcpy(&argb, bytes, sizeof argb);  // cairo keeps a native-endian 0xAARRGGBB word
    const std::uint32_t alpha = argb >> 24;
    auto straight = [alpha](std::uint32_t premultiplied) {
        // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128 gives (16320
        // + 64) / 128 = 128. Alpha 0 holds no colour and would divide by zero.
        return alpha == 0 ? 0u : (premultiplied * 255 + alpha / 2) / alpha;
    };
    const std::uint32_t red = straight((argb >> 16) & 0xff);
    const std::uint32_t green = straight((argb >> 8) & 0xff);
    const std::uint32_t blue = straight(argb & 0xff);
    return red << 24 | green << 16 | blue << 8 | alpha;
}

}  // namespace reversi::atlas
