/*
 * Turns rectangles and point lists in node space into triangles and fills in output pixels,
 * gathered in one draw list until flush draws and empties it. Textured quads go straight to the
 * list. An untextured rectangle becomes a plain fill when its transform does not turn it, and
 * otherwise six points that take the same path as the solid and coloured triangles, ending in
 * addPoints. That path builds its vertices and indices in two members shared by its callers, so
 * their contents last only until the next such call.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Renderer::addQuad(RenderDevice::TextureHandle texture, BlendMode blend,
                       const AffineTransform& transform, const Rect& rect, float u0, float vTop,
                       float u1, float vBottom, Color4B color) {
    // To the device, texture 0 means untextured triangles, so a quad without a texture is dropped
    // here instead of showing as a plain coloured rectangle.
    if (texture == 0 || color.a == 0) {
        return;
    }
    const Vec2 bottomLeft = transform.apply({rect.getMinX(), rect.getMinY()});
    const Vec2 bottomRight = transform.apply({rect.getMaxX(), rect.getMinY()});
    const Vec2 topLeft = transform.apply({rect.getMinX(), rect.getMaxY()});
    const Vec2 topRight = transform.apply({rect.getMaxX(), rect.getMaxY()});
    // Node space has y up, so the corners at getMaxY take vTop. The two triangles, 0 1 2 and 2 1
    // 3, share the diagonal from bottom right to top left.
    const DeviceVertex corners[4] = {{bottomLeft.x, bottomLeft.y, color, u0, vBottom},
                                     {bottomRight.x, bottomRight.y, color, u1, vBottom},
                                     {topLeft.x, topLeft.y, color, u0, vTop},
                                     {topRight.x, topRight.y, color, u1, vTop}};
    static constexpr int quadIndices[6] = {0, 1, 2, 2, 1, 3};
    list_.addTriangles(texture, blend, corners, 4, quadIndices, 6);
}

void Renderer::addSolidQuad(BlendMode blend, const AffineTransform& transform, const Rect& rect,
                            Color4B color) {
    if (color.a == 0) {
        return;
    }
    if (transform.b == 0.0f && transform.c == 0.0f) {
        // Not turned: the device fills the rectangle directly, in drawing order.
        const Vec2 a = transform.apply({rect.getMinX(), rect.getMinY()});
        const Vec2 b = transform.apply({rect.getMaxX(), rect.getMaxY()});
        // A mirroring transform swaps the corners: with a.x = 30 and b.x = 10 the fill still
        // starts at 10 and is 20 wide.
        list_.addFill(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                      std::abs(b.y - a.y), color, blend);
        return;
    }
    const Vec2 corners[6] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMinY()}, {rect.getMaxX(), rect.getMaxY()}};
    addSolidTriangles(blend, transform, corners, 6, color);
}

void Renderer::addSolidTriangles(BlendMode blend, const AffineTransform& transform,
                                 const Vec2* points, std::size_t pointCount, Color4B color) {
    if (color.a == 0) {
        return;
    }
    addPoints(blend, transform, points, nullptr, color, pointCount);
}

void Renderer::addColoredTriangles(BlendMode blend, const AffineTransform& transform,
                                   const Vec2* points, const Color4B* colors,
                                   std::size_t pointCount) {
    // Since a colour array is passed, the single Color4B() is not read. There is no early return
    // on alpha here, because each point has its own.
    addPoints(blend, transform, points, colors, Color4B(), pointCount);
}

void Renderer::addPoints(BlendMode blend, const AffineTransform& transform, const Vec2* points,
                         const Color4B* colors, Color4B color, std::size_t pointCount) {
    // Points left over after the last whole triangle are dropped: 8 points draw as 6, and 2 points
    // draw nothing.
    pointCount -= pointCount % 3;
    if (pointCount == 0) {
        return;
    }
    vertices_.clear();
    indices_.clear();
    for (std::size_t i = 0; i < pointCount; ++i) {
        const Vec2 p = transform.apply(points[i]);
        indices_.push_back(static_cast<int>(i));
        vertices_.push_back({p.x, p.y, colors != nullptr ? colors[i] : color, 0.0f, 0.0f});
    }
    list_.addTriangles(0, blend, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void Renderer::flush() {
    deviceCalls_ += list_.draw(device_);
    list_.clear();
}

}  // namespace engine
