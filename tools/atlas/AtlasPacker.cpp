#include "tools/atlas/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <utility>

namespace reversi::atlas {

std::optional<Packing> AtlasPacker::pack(const std::vector<PixelRect>& sizes) {
    std::vector<std::pair<int, int>> candidates;
    for (int side = 64; side <= kMaxSide; side *= 2) {
        candidates.emplace_back(side, side / 2);
        candidates.emplace_back(side, side);
    }
    for (const auto& [width, height] : candidates) {
        std::vector<stbrp_rect> rects(sizes.size());
        bool tooBig = false;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = sizes[i].width + kGutter;
            rects[i].h = sizes[i].height + kGutter;
            tooBig = tooBig || sizes[i].width <= 0 || sizes[i].height <= 0 || rects[i].w > width ||
                     rects[i].h > height;
        }
        if (tooBig) {
            continue;
        }
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width - kGutter, height - kGutter, nodes.data(),
                          static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1) {
            continue;
        }
        Packing packing;
        packing.textureWidth = width;
        packing.textureHeight = height;
        packing.rects.resize(sizes.size());
        for (const auto& rect : rects) {
            // The gutter lies to the left of and above every picture, and along the far edges.
            packing.rects[static_cast<std::size_t>(rect.id)] = PixelRect{
                rect.x + kGutter, rect.y + kGutter, sizes[static_cast<std::size_t>(rect.id)].width,
                sizes[static_cast<std::size_t>(rect.id)].height};
        }
        return packing;
    }
    return std::nullopt;
}

}  // namespace reversi::atlas
