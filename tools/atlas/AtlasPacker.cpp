/*
 * Arranges bordered pictures in textures with stb_rect_pack, looking for a small texture area and
 * splitting the pictures over pages when one texture cannot hold them. placeRects runs the library
 * once for a given size, packInto turns that into an all-or-nothing result, pack searches widths
 * and heights through packInto, and packPages calls pack until no picture is left. Sizes go in
 * without their borders, and the rects in a Packing leave the border out too.
 */
#include "tools/atlas/AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdint>

namespace reversi::atlas {

namespace {

// Both sides together: with a padding of 2, a picture 10 wide takes 14, and its rect starts 2 in
// from the reserved place.
constexpr int kBorder = 2 * AtlasPacker::kPadding;

// For values of 0 and up. With a step of 4, 9 gives (9 + 3) / 4 * 4 = 12, and 8 stays 8.
int roundUpToStep(int value) {
    return (value + AtlasPacker::kStep - 1) / AtlasPacker::kStep * AtlasPacker::kStep;
}

bool fitsAlone(const PixelRect& size) {
    return size.width > 0 && size.height > 0 && size.width + kBorder <= AtlasPacker::kMaxSide &&
           size.height + kBorder <= AtlasPacker::kMaxSide;
}

// Places the pictures with their borders in a width x height texture, in the order given: each
// rectangle's was_packed says whether it found room.
std::vector<stbrp_rect> placeRects(const std::vector<PixelRect>& sizes, int width, int height) {
    std::vector<stbrp_rect> rects(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sizes[i].width + kBorder;
        rects[i].h = sizes[i].height + kBorder;
    }
    // One node for each pixel of width lets the library use exact widths; with fewer it may round
    // them up.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
    return rects;
}

}  // namespace

std::optional<Packing> AtlasPacker::packInto(const std::vector<PixelRect>& sizes, int width,
                                             int height) {
    for (const PixelRect& size : sizes) {
        if (size.width <= 0 || size.height <= 0 || size.width + kBorder > width ||
            size.height + kBorder > height) {
            return std::nullopt;
        }
    }
    const std::vector<stbrp_rect> rects = placeRects(sizes, width, height);
    Packing packing;
    packing.textureWidth = width;
    packing.textureHeight = height;
    packing.rects.resize(sizes.size());
    for (const auto& rect : rects) {
        if (!rect.was_packed) {
            return std::nullopt;
        }
        // The picture lies inside its border.
        const auto index = static_cast<std::size_t>(rect.id);
        packing.rects[index] = PixelRect{rect.x + kPadding, rect.y + kPadding, sizes[index].width,
                                         sizes[index].height};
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
        area += static_cast<std::int64_t>(size.width + kBorder) * (size.height + kBorder);
    }
    std::optional<Packing> best;
    auto areaOf = [](const Packing& p) {
        return static_cast<std::int64_t>(p.textureWidth) * p.textureHeight;
    };
    // Every width from the widest picture up; for each, the least height that holds them all,
    // found by halving (a taller texture never holds less).
    for (int width = roundUpToStep(widest + kBorder); width <= kMaxSide; width += kStep) {
        // The bordered area over the width bounds the height from below: area 1000 at width 64
        // gives 15, which a step of 4 makes 16. The cap comes before the cast so that the value
        // fits an int.
        const int byArea = static_cast<int>(std::min<std::int64_t>(area / width, kMaxSide));
        const int lowest = std::max(roundUpToStep(tallest + kBorder), roundUpToStep(byArea));
        // Even a perfect fit at this width would not beat the best so far; on equal area the
        // earlier, narrower one stays.
        if (best && static_cast<std::int64_t>(width) * lowest >= areaOf(*best)) {
            continue;
        }
        // The full height goes first: if it fails, this width is given up, and if it fits, fits
        // has a value even when halving finds nothing lower.
        std::optional<Packing> fits = packInto(sizes, width, kMaxSide);
        if (!fits) {
            continue;
        }
        // In steps: the least height that fits lies in [low, high].
        int low = std::min(lowest, kMaxSide) / kStep;
        // Relies on kMaxSide being a whole number of steps, so that high stands for the height
        // already packed.
        int high = kMaxSide / kStep;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (auto packed = packInto(sizes, width, middle * kStep)) {
                // Keeps fits in step with high: from low 4 and high 8, a fit at 6 and a miss at 5
                // end with the packing for 6.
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

std::optional<std::vector<PackedPage>> AtlasPacker::packPages(const std::vector<PixelRect>& sizes) {
    std::vector<std::size_t> left(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!fitsAlone(sizes[i])) {
            return std::nullopt;
        }
        left[i] = i;
    }
    std::vector<PackedPage> pages;
    while (!left.empty()) {
        std::vector<PixelRect> wanted;
        for (std::size_t index : left) {
            wanted.push_back(sizes[index]);
        }
        PackedPage page;
        if (std::optional<Packing> all = pack(wanted)) {
            // wanted was filled in the order of left, so pictures[i] and packing.rects[i] are the
            // same picture.
            page.pictures = left;
            page.packing = std::move(*all);
            left.clear();
        } else {
            // What the largest texture takes goes on this page, drawn again into the least
            // texture that holds it; the rest waits for the next page.
            std::vector<std::size_t> rest;
            std::vector<PixelRect> taken;
            for (const auto& rect : placeRects(wanted, kMaxSide, kMaxSide)) {
                // The id counts within wanted, and left leads back to the caller's index: with
                // left {4, 7, 9}, id 1 is picture 7.
                const std::size_t index = left[static_cast<std::size_t>(rect.id)];
                if (rect.was_packed) {
                    page.pictures.push_back(index);
                    taken.push_back(sizes[index]);
                } else {
                    rest.push_back(index);
                }
            }
            std::optional<Packing> packed = pack(taken);
            // A page that took nothing would leave left as long as before, and the loop would not
            // end.
            if (!packed || page.pictures.empty()) {
                return std::nullopt;
            }
            page.packing = std::move(*packed);
            left = std::move(rest);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace reversi::atlas
