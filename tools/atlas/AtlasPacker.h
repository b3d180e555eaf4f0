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

// Packs pictures into the smallest power-of-two texture (up to 2048 x 2048) that holds them all,
// with transparent gutters between them so that scaled sprites never pick up a neighbour's
// pixels.
class AtlasPacker {
  public:
    static constexpr int kGutter = 2;
    static constexpr int kMaxSide = 2048;

    // Nothing when the pictures do not fit in the largest texture.
    static std::optional<Packing> pack(const std::vector<PixelRect>& sizes);
};

}  // namespace reversi::atlas
