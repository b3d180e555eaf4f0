#pragma once

#include <optional>
#include <vector>

namespace reversi::atlas {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Packing {
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<PixelRect> rects;  // in the order of the sizes given
};

// Packs pictures into the texture of least area (sides multiples of kStep, at most kMaxSide)
// that holds them all, with transparent gutters between them so that scaled sprites never pick
// up a neighbour's pixels. A texture is as large in memory as its area, whatever it holds, so
// no power-of-two rounding is done.
class AtlasPacker {
  public:
    static constexpr int kGutter = 2;
    static constexpr int kMaxSide = 2048;
    static constexpr int kStep = 4;

    // Nothing when the pictures do not fit in the largest texture.
    static std::optional<Packing> pack(const std::vector<PixelRect>& sizes);
    // The same pictures in a texture of exactly this size, or nothing.
    static std::optional<Packing> packInto(const std::vector<PixelRect>& sizes, int width,
                                           int height);
};

}  // namespace reversi::atlas
