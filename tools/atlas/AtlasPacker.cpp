#include "tools/atlas/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdint>

namespace reversi::atlas {

namespace {

int roundUpToStep(int value) {
    return (value + AtlasPacker::kStep - 1) / AtlasPacker::kStep * AtlasPacker::kStep;
}

}  // namespace

std::optional<Packing> AtlasPacker::packInto(const std::vector<PixelRect>& sizes, int width,
                                             int height) {
    std::vector<stbrp_rect> rects(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sizes[i].width + kGutter;
        rects[i].h = sizes[i].height + kGutter;
        if (sizes[i].width <= 0 || sizes[i].height <= 0 || rects[i].w > width - kGutter ||
            rects[i].h > height - kGutter) {
            return std::nullopt;
        }
    }
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width - kGutter, height - kGutter, nodes.data(),
                      static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 1) {
        return std::nullopt;
    }
    Packing packing;
    packing.textureWidth = width;
    packing.textureHeight = height;
    packing.rects.resize(sizes.size());
    for (const auto& rect : rects) {
        // The gutter lies to the left of and above every picture, and along the far edges.
        const auto index = static_cast<std::size_t>(rect.id);
        packing.rects[index] =
            PixelRect{rect.x + kGutter, rect.y + kGutter, sizes[index].width, sizes[index].height};
    }
    return packing;
}

std::optional<Packing> AtlasPacker::pack(const std::vector<PixelRect>& sizes) {
    int widest = 0;
    int tallest = 0;
    std::int64_t area = 0;
    for (const PixelRect& size : sizes) {
        widest = std::max(widest, size.width);
        tallest = std::max(tallest, size.height);
        area += static_cast<std::int64_t>(size.width + kGutter) * (size.height + kGutter);
    }
    std::optional<Packing> best;
    auto areaOf = [](const Packing& p) {
        return static_cast<std::int64_t>(p.textureWidth) * p.textureHeight;
    };
    // Every width from the widest picture up; for each, the least height that holds them all,
    // found by halving (a taller texture never holds less).
    for (int width = roundUpToStep(widest + 2 * kGutter); width <= kMaxSide; width += kStep) {
        const int byArea = static_cast<int>(std::min<std::int64_t>(area / width, kMaxSide));
        const int lowest = std::max(roundUpToStep(tallest + 2 * kGutter), roundUpToStep(byArea));
        if (best && static_cast<std::int64_t>(width) * lowest >= areaOf(*best)) {
            continue;
        }
        std::optional<Packing> fits = packInto(sizes, width, kMaxSide);
        if (!fits) {
            continue;
        }
        // In steps: the least height that fits lies in [low, high].
        int low = std::min(lowest, kMaxSide) / kStep;
        int high = kMaxSide / kStep;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (auto packed = packInto(sizes, width, middle * kStep)) {
                fits = std::move(packed);
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        if (!best || areaOf(*fits) < areaOf(*best)) {
            best = std::move(fits);
        }
    }
    return best;
}

}  // namespace reversi::atlas
