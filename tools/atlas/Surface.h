#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace reversi::atlas {

// An RGBA picture in memory (a cairo image surface, premultiplied while drawn; cairo writes
// PNG files with straight alpha).
class Surface {
  public:
    Surface() = default;
    Surface(int width, int height);

    static Surface readPng(const std::string& path, std::string& error);
    bool writePng(const std::string& path, std::string& error) const;

    bool valid() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    cairo_surface_t* get() const { return surface_.get(); }

    // The pixel at (x, y) as straight-alpha RGBA bytes packed 0xRRGGBBAA.
    std::uint32_t pixel(int x, int y) const;

  private:
    struct Release {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    std::unique_ptr<cairo_surface_t, Release> surface_;
};

// A drawing context on a surface, released with it.
class DrawingContext {
  public:
    explicit DrawingContext(const Surface& surface) : context_(cairo_create(surface.get())) {}
    cairo_t* get() const { return context_.get(); }
    operator cairo_t*() const { return context_.get(); }

  private:
    struct Release {
        void operator()(cairo_t* context) const { cairo_destroy(context); }
    };
    std::unique_ptr<cairo_t, Release> context_;
};

}  // namespace reversi::atlas
