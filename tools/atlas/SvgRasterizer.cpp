/*
 * Loads an SVG with librsvg, from a file or from text, and draws it through cairo into a new
 * Surface. The public methods share one drawing routine and differ in where the SVG comes from and
 * whether its own size must match the one asked for. Any failure gives an empty Surface and a
 * message in the error argument.
 */
#include "tools/atlas/SvgRasterizer.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace reversi::atlas {
namespace {

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

// Copies the text before freeing the error, so the caller must not use the pointer afterwards.
std::string takeMessage(GError* gerror) {
    std::string message = gerror != nullptr ? gerror->message : "unknown error";
    if (gerror != nullptr) {
        g_error_free(gerror);
    }
    return message;
}

enum class Fit { ownSize, scaled };

Surface render(RsvgHandle* handle, const std::string& what, int width, int height, Fit fit,
               int scale, std::string& error) {
    double intrinsicWidth = 0;
    double intrinsicHeight = 0;
    // Sizes are compared after rounding, so a drawing 63.6 pixels wide matches 64. When librsvg
    // can't give a size in pixels the comparison is skipped and the drawing is fitted to the
    // viewport.
    if (fit == Fit::ownSize &&
        rsvg_handle_get_intrinsic_size_in_pixels(handle, &intrinsicWidth, &intrinsicHeight) &&
        (std::lround(intrinsicWidth) != width || std::lround(intrinsicHeight) != height)) {
        error = what + " is " + std::to_string(std::lround(intrinsicWidth)) + " x " +
                std::to_string(std::lround(intrinsicHeight)) + ", the manifest says " +
                std::to_string(width) + " x " + std::to_string(height);
        return {};
    }
    Surface surface(width * scale, height * scale);
    if (!surface.valid()) {
        error = "no memory for " + what;
        return {};
    }
    DrawingContext context(surface);
    // The context carries the scale and the viewport stays in points: a 40 x 40 picture at scale 3
    // gets 120 x 120 pixels, and the shapes are rasterized at that resolution. Scaling the
    // viewport as well would apply the factor twice.
    cairo_scale(context, scale, scale);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* gerror = nullptr;
    if (!rsvg_handle_render_document(handle, context, &viewport, &gerror)) {
        error = "cannot draw " + what + ": " + takeMessage(gerror);
        return {};
    }
    return surface;
}

Surface renderPath(const std::string& path, int width, int height, Fit fit, int scale,
                   std::string& error) {
    GError* gerror = nullptr;
    Handle handle(rsvg_handle_new_from_file(path.c_str(), &gerror));
    if (!handle) {
        error = "cannot read " + path + ": " + takeMessage(gerror);
        return {};
    }
    return render(handle.get(), path, width, height, fit, scale, error);
}

}  // namespace

Surface SvgRasterizer::renderFile(const std::string& path, int width, int height,
                                  std::string& error, int scale) {
    return renderPath(path, width, height, Fit::ownSize, scale, error);
}

// The scale is fixed at 1, so here width and height are plain pixels, and a drawing of other
// proportions isn't refused.
Surface SvgRasterizer::renderFileScaled(const std::string& path, int width, int height,
                                        std::string& error) {
    return renderPath(path, width, height, Fit::scaled, 1, error);
}

Surface SvgRasterizer::renderText(const std::string& svg, int width, int height,
                                  std::string& error, int scale) {
    GError* gerror = nullptr;
    // The text goes in with its length, so it needs no terminating zero.
    Handle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(),
                                            &gerror));
    if (!handle) {
        error = "cannot read an SVG drawing: " + takeMessage(gerror);
        return {};
    }
    return render(handle.get(), "an SVG drawing", width, height, Fit::ownSize, scale, error);
}

}  // namespace reversi::atlas
