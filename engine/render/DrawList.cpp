/*
 * Records a frame's triangles and fills as items, replays them to a device, and works out which
 * pixel rectangles differ from an earlier list. Triangle items are ranges in shared vertex and
 * index arrays, which grow in step with the item list and are cleared with it; fills carry their
 * own numbers. Each item also keeps rounded pixel bounds, which both the region test in draw and
 * the comparison in changedRegions rely on. A list has to be filled completely before it is
 * compared, and the earlier list must still hold its contents then.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Far beyond any frame, and still far from the ends of an int.
constexpr float farAway = 1.0e7f;

// Clamps before the cast, since converting an out-of-range float to int is undefined. NaN fails
// the comparison and lands on the low limit, so an unknown left or top edge widens the bounds.
int floorPixel(float value) {
    if (!(value > -farAway)) {  // also NaN
        return static_cast<int>(-farAway);
    }
    return static_cast<int>(std::floor(std::min(value, farAway)));
}

// Mirror of floorPixel: NaN goes to the high limit, again towards larger bounds.
int ceilPixel(float value) {
    if (!(value < farAway)) {
        return static_cast<int>(farAway);
    }
    return static_cast<int>(std::ceil(std::max(value, -farAway)));
}

// Edges are half-open, so boxes 0..10 and 10..20 share no pixel and do not meet. Storing edges
// rather than sizes makes joining and cutting plain min and max.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    // Widened to long long before multiplying, so that a large box does not overflow an int.
    long long area() const {
        return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top);
    }
    bool meets(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(const Box& o) const {
        return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
    Box joined(const Box& o) const {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    // Boxes that do not overlap give crossed edges here, which empty() reports; callers test for
    // that before using the result.
    Box cut(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
};

Box boxOf(const PixelRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

PixelRect rectOf(const Box& b) {
    return {b.left, b.top, b.right - b.left, b.bottom - b.top};
}

// Joins boxes that overlap until none do.
void mergeOverlapping(std::vector<Box>& boxes) {
    bool merged = true;
    // The scan starts over after every join, because the grown box may now reach one that was
    // already passed. Each join removes a box, so the loop ends, and the boxes left share no
    // pixels.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].meets(boxes[j])) {
                    boxes[i] = boxes[i].joined(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

}  // namespace

void DrawList::clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
}

// Copies the geometry, so the caller's arrays are free afterwards. Every index must be below
// vertexCount; an empty call adds no item.
void DrawList::addTriangles(RenderDevice::TextureHandle texture, BlendMode blend,
                            const DeviceVertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    Item item;
    item.kind = Kind::triangles;
    item.blend = blend;
    item.texture = texture;
    item.firstVertex = static_cast<int>(vertices_.size());
    item.vertexCount = vertexCount;
    item.firstIndex = static_cast<int>(indices_.size());
    item.indexCount = indexCount;
    // Bounds come from all the vertices, used by an index or not. With the margin, x from 10.2 to
    // 20.5 gives left 9 and right 22.
    float minX = vertices[0].x;
    float maxX = minX;
    float minY = vertices[0].y;
    float maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    // A pixel of margin: the rasterizers round edges their own way.
    item.left = floorPixel(minX) - 1;
    item.top = floorPixel(minY) - 1;
    item.right = ceilPixel(maxX) + 1;
    item.bottom = ceilPixel(maxY) + 1;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) {
        // Indices are stored relative to the whole vertex array: with 4 vertices already there, 0,
        // 1, 2 become 4, 5, 6.
        indices_.push_back(item.firstVertex + indices[i]);
    }
    items_.push_back(item);
}

// Adds no vertices or indices, so the triangle items on either side of a fill still lie back to
// back in the arrays.
void DrawList::addFill(float x, float y, float width, float height, Color4B color,
                       BlendMode blend) {
    Item item;
    item.kind = Kind::fill;
    item.blend = blend;
    item.fill[0] = x;
    item.fill[1] = y;
    item.fill[2] = width;
    item.fill[3] = height;
    item.color = color;
    item.left = floorPixel(x) - 1;
    item.top = floorPixel(y) - 1;
    item.right = ceilPixel(x + width) + 1;
    item.bottom = ceilPixel(y + height) + 1;
    items_.push_back(item);
}

bool DrawList::startsWithOpaqueFillOver(const PixelRect& area) const {
    if (items_.empty() || items_.front().kind != Kind::fill) {
        return false;
    }
    const Item& first = items_.front();
    const float* f = first.fill;
    // A fractional edge could leave a border pixel only partly covered, letting the old picture
    // show through, so all four numbers must be whole.
    auto whole = [](float value) { return value == std::floor(value); };
    return first.blend == BlendMode::normal && first.color.a == 255 && whole(f[0]) && whole(f[1]) &&
           whole(f[2]) && whole(f[3]) && f[0] <= static_cast<float>(area.x) &&
           f[1] <= static_cast<float>(area.y) &&
           f[0] + f[2] >= static_cast<float>(area.x + area.width) &&
           f[1] + f[3] >= static_cast<float>(area.y + area.height);
}

// Fills go alone. Triangles stop at the first change of texture, blending or kind; later matching
// items are not pulled forward, as that would change the drawing order.
std::size_t DrawList::batchEnd(std::size_t first) const {
    const Item& start = items_[first];
    std::size_t end = first + 1;
    if (start.kind != Kind::triangles) {
        return end;
    }
    while (end < items_.size() && items_[end].kind == Kind::triangles &&
           items_[end].texture == start.texture && items_[end].blend == start.blend) {
        ++end;
    }
    return end;
}

std::uint64_t DrawList::draw(RenderDevice& device, const PixelRect* region) const {
    std::uint64_t calls = 0;
    const Box area = region != nullptr ? boxOf(*region) : Box{};
    auto touches = [&](const Item& item) {
        return region == nullptr || area.meets({item.left, item.top, item.right, item.bottom});
    };
    // Items first to end - 1 must be neighbouring triangle items with one texture and blend mode,
    // as batchEnd finds them. Their ranges are contiguous, so one slice of each array covers the
    // run. An empty run makes no device call.
    auto drawRun = [&](std::size_t first, std::size_t end) {
        if (first >= end) {
            return;
        }
        // From the run's own first vertex: SDL looks at every vertex it is given.
        const Item& last = items_[end - 1];
        const int base = items_[first].firstVertex;
        const auto from = static_cast<std::ptrdiff_t>(items_[first].firstIndex);
        const auto to = static_cast<std::ptrdiff_t>(last.firstIndex + last.indexCount);
        scratchIndices_.assign(indices_.begin() + from, indices_.begin() + to);
        for (int& index : scratchIndices_) {
            // The vertex pointer starts at base, so indices must count from there too: with base
            // 8, a stored 9 becomes 1. The copy in scratchIndices_ keeps the recorded indices
            // intact for later draws and comparisons.
            index -= base;
        }
        device.drawTriangles(items_[first].texture, items_[first].blend, vertices_.data() + base,
                             last.firstVertex + last.vertexCount - base, scratchIndices_.data(),
                             static_cast<int>(scratchIndices_.size()));
        ++calls;
    };
    for (std::size_t i = 0; i < items_.size();) {
        const Item& item = items_[i];
        if (item.kind == Kind::fill) {
            if (touches(item)) {
                device.fillRect(item.fill[0], item.fill[1], item.fill[2], item.fill[3], item.color,
                                item.blend);
                ++calls;
            }
            ++i;
            continue;
        }
        const std::size_t end = batchEnd(i);
        if (region == nullptr) {
            drawRun(i, end);
        } else if (item.texture == 0) {
            // Untextured triangles of several nodes go as one call, as in a whole frame: the
            // device may pair triangles across them into rectangles.
            if (std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(i),
                            items_.begin() + static_cast<std::ptrdiff_t>(end), touches)) {
                drawRun(i, end);
            }
        } else {
            // Pictures are whole rectangles, so leaving some out keeps the others' pairs.
            std::size_t runStart = i;
            for (std::size_t k = i; k < end; ++k) {
                // An item outside the region closes the current run and the next starts after it.
                // With items 0 to 4 and only 2 outside, runs 0..1 and 3..4 are sent as two calls.
                if (!touches(items_[k])) {
                    drawRun(runStart, k);
                    runStart = k + 1;
                }
            }
            drawRun(runStart, end);
        }
        i = end;
    }
    return calls;
}

// Compares what would be drawn, not where it is stored. The byte comparison is strict: 0.0 and
// -0.0 count as different, which costs at most an extra redraw.
bool DrawList::sameItem(const Item& mine, const DrawList& other, const Item& theirs) const {
    if (mine.kind != theirs.kind || mine.blend != theirs.blend) {
        return false;
    }
    if (mine.kind == Kind::fill) {
        return std::memcmp(mine.fill, theirs.fill, sizeof mine.fill) == 0 &&
               std::memcmp(&mine.color, &theirs.color, sizeof mine.color) == 0;
    }
    if (mine.texture != theirs.texture || mine.vertexCount != theirs.vertexCount ||
        mine.indexCount != theirs.indexCount) {
        return false;
    }
    if (std::memcmp(vertices_.data() + mine.firstVertex,
                    other.vertices_.data() + theirs.firstVertex,
                    sizeof(DeviceVertex) * static_cast<std::size_t>(mine.vertexCount)) != 0) {
        return false;
    }
    for (int k = 0; k < mine.indexCount; ++k) {
        // Subtracting each item's first vertex removes its position in its own list: 9 - 8 and 5 -
        // 4 both give 1, so an item still matches after earlier ones came or went.
        if (indices_[static_cast<std::size_t>(mine.firstIndex + k)] - mine.firstVertex !=
            other.indices_[static_cast<std::size_t>(theirs.firstIndex + k)] - theirs.firstVertex) {
            return false;
        }
    }
    return true;
}

std::vector<PixelRect> DrawList::changedRegions(const DrawList& previous, const PixelRect& area,
                                                const RenderDevice& device) const {
    const Box whole = boxOf(area);
    // Past this many changes the picture is redrawn whole: it costs about as much.
    constexpr std::size_t manyChanges = 64;
    std::vector<Box> boxes;
    bool tooMany = false;
    // Only the part inside the area counts, so a change wholly outside it adds no region.
    auto add = [&](const Item& item) {
        const Box box = Box{item.left, item.top, item.right, item.bottom}.cut(whole);
        if (!box.empty()) {
            boxes.push_back(box);
            tooMany = tooMany || boxes.size() > manyChanges;
        }
    };
    const std::size_t mine = items_.size();
    const std::size_t theirs = previous.items_.size();
    // With equal counts, items are compared by position. A changed pair adds both bounds: the old
    // place must be repainted and the new one painted. At two boxes each, 32 visible moved items
    // reach the limit of 64 and the next one exceeds it.
    if (mine == theirs) {
        for (std::size_t i = 0; i < mine && !tooMany; ++i) {
            if (!sameItem(items_[i], previous, previous.items_[i])) {
                add(items_[i]);
                add(previous.items_[i]);
            }
        }
    } else {
        // Something came or went: what lies between the common start and the common end.
        std::size_t head = 0;
        while (head < mine && head < theirs &&
               sameItem(items_[head], previous, previous.items_[head])) {
            ++head;
        }
        // The tail may not reach into the head, or a repeated item would be matched twice. For A X
        // B after A B, head and tail are both 1, leaving only X as changed.
        std::size_t tail = 0;
        while (tail < mine - head && tail < theirs - head &&
               sameItem(items_[mine - 1 - tail], previous, previous.items_[theirs - 1 - tail])) {
            ++tail;
        }
        for (std::size_t i = head; i < mine - tail && !tooMany; ++i) {
            add(items_[i]);
        }
        for (std::size_t i = head; i < theirs - tail && !tooMany; ++i) {
            add(previous.items_[i]);
        }
    }
    if (boxes.empty()) {
        return {};
    }
    auto mostOf = [&] {
        long long changed = 0;
        for (const Box& box : boxes) {
            changed += box.area();
        }
        // Runs after merging, so no pixel is counted twice. In an 800 by 600 area, regions
        // totalling more than 240000 pixels give way to one full redraw.
        return tooMany || changed * 2 > whole.area();
    };
    // A primitive that the device draws differently when clipped (a stretched picture, in
    // SDL's software renderer) is redrawn whole, so the regions grow over it.
    constexpr int rounds = 8;
    bool grew = true;
    for (int round = 0; round < rounds && grew; ++round) {
        mergeOverlapping(boxes);
        if (mostOf()) {
            return {area};
        }
        grew = false;
        for (Box& box : boxes) {
            // Only this list's items matter, because they are what gets drawn into the regions.
            // Fills are skipped, as are items the box misses or already contains within the area.
            for (const Item& item : items_) {
                const Box itemBox{item.left, item.top, item.right, item.bottom};
                if (item.kind != Kind::triangles || !box.meets(itemBox) ||
                    box.contains(itemBox.cut(whole))) {
                    continue;
                }
                if (!device.drawsSameWhenClipped(item.texture, vertices_.data(),
                                                 indices_.data() + item.firstIndex,
                                                 item.indexCount)) {
                    // Growth can make this box overlap another or cut into a further item, so
                    // another round merges and checks again.
                    box = box.joined(itemBox.cut(whole));
                    grew = true;
                }
            }
        }
    }
    // Still growing after the last round means some item may yet be cut, so the whole area is
    // returned instead.
    if (grew) {
        return {area};
    }
    std::vector<PixelRect> regions;
    regions.reserve(boxes.size());
    for (const Box& box : boxes) {
        regions.push_back(rectOf(box));
    }
    return regions;
}

}  // namespace engine
