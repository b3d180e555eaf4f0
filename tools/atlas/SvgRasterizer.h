#pragma once

#include <string>

#include "tools/atlas/Surface.h"

namespace reversi::atlas {

// Draws an SVG drawing into a picture of the given size in design points, `scale` pixels a
// point (the 2x and 3x sets are drawn at their own resolution, never enlarged from the 1x
// picture). The drawing's own size must be that size in points: the manifest and the drawing
// agree on every picture's size.
class SvgRasterizer {
  public:
    static Surface renderFile(const std::string& path, int width, int height, std::string& error,
                              int scale = 1);
    static Surface renderText(const std::string& svg, int width, int height, std::string& error,
                              int scale = 1);
    // Draws the drawing scaled to fill a picture of the given size, whatever its own size: for
    // the icons, one drawing rasterized at several sizes.
    static Surface renderFileScaled(const std::string& path, int width, int height,
                                    std::string& error);
};

}  // namespace reversi::atlas
