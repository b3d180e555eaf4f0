#pragma once

#include <cstddef>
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

// One texture of an atlas whose pictures need more than one: the pictures it holds (indices
// into the sizes given) and where they lie in it.
struct PackedPage {
    std::vector<std::size_t> pictures;
    Packing packing;  // rects in the order of `pictures`
};

// Packs pictures into the texture of least area (sides multiples of kStep, at most kMaxSide)
// that holds them all. Every picture keeps a border of kPadding pixels of its own all round,
// which the atlas tool fills with copies of the picture's edge: a sprite scaled by any factor
// samples its own edge colour there, never a neighbour's pixels nor a transparent seam. A
// texture is as large in memory as its area, whatever it holds, so no power-of-two rounding is
// done.
class AtlasPacker {
  public:
    static constexpr int kPadding = 1;
    // Every device the game runs on takes textures of 4096 pixels a side.
    static constexpr int kMaxSide = 4096;
    static constexpr int kStep = 4;

    // Nothing when the pictures do not fit in the largest texture.
    static std::optional<Packing> pack(const std::vector<PixelRect>& sizes);
    // The same pictures in a texture of exactly this size, or nothing.
    static std::optional<Packing> packInto(const std::vector<PixelRect>& sizes, int width,
                                           int height);
    // As many textures as the pictures need (one when they fit in one), each of least area
    // for what it holds. Nothing when a single picture is too large for any texture.
    static std::optional<std::vector<PackedPage>> packPages(const std::vector<PixelRect>& sizes);
};

}  // namespace reversi::atlas
