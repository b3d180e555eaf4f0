#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color4B.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// The primitives of one frame in drawing order, kept so that the next frame can tell where
// its picture differs and redraw only there. Positions are output pixels (y down).
class DrawList {
  public:
    void clear();
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

    // Triangles; indices count from the first of these vertices.
    void addTriangles(RenderDevice::TextureHandle texture, BlendMode blend,
                      const DeviceVertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    // An axis-aligned rectangle filled with one colour.
    void addFill(float x, float y, float width, float height, Color4B color, BlendMode blend);

    // Whether the first item is an opaque fill over all of `area` in whole pixels (a colour
    // layer under the scene), so that what lay there before does not show.
    bool startsWithOpaqueFillOver(const PixelRect& area) const;

    // Sends the items to the device in order, consecutive triangles of one texture and
    // blending in one call. With a region, only what may touch it (the caller clips to it).
    // Returns the number of device calls.
    std::uint64_t draw(RenderDevice& device, const PixelRect* region = nullptr) const;

    // Where the picture of this list may differ from the one `previous` drew: the old and new
    // bounds of every primitive that changed, grown until no primitive that the device draws
    // differently when clipped is cut by them, merged where they meet. Empty when nothing
    // changed; one rectangle covering `area` when most of it changed.
    std::vector<PixelRect> changedRegions(const DrawList& previous, const PixelRect& area,
                                          const RenderDevice& device) const;

  private:
    enum class Kind : std::uint8_t { triangles, fill };
    struct Item {
        Kind kind = Kind::triangles;
        BlendMode blend = BlendMode::normal;
        RenderDevice::TextureHandle texture = 0;
        int firstVertex = 0;
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        float fill[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        Color4B color;
        // Every pixel the item may touch, half-open.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    bool sameItem(const Item& mine, const DrawList& other, const Item& theirs) const;
    // The items from `first` on that go to the device in one call.
    std::size_t batchEnd(std::size_t first) const;

    std::vector<Item> items_;
    std::vector<DeviceVertex> vertices_;
    std::vector<int> indices_;
    mutable std::vector<int> scratchIndices_;
};

}  // namespace engine
