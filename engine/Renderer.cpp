/*
 * Gathers shapes into a batch of vertices and indices that goes to the device in one call. Points
 * are transformed as they are added, so a batch can mix shapes with different transforms, but it
 * has one texture and one blend mode. Changing either flushes first, and whatever is still
 * gathered reaches the device only at the next flush.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Renderer::switchTo(RenderDevice::TextureHandle texture, BlendMode blend) {
    if (texture != texture_ || blend != blend_) {
        // Must come before the assignments: flush draws the gathered triangles with the old
        // texture and blend mode.
        flush();
        texture_ = texture;
        blend_ = blend;
    }
}

void Renderer::addQuad(RenderDevice::TextureHandle texture, BlendMode blend,
                       const AffineTransform& transform, const Rect& rect, float u0, float vTop,
                       float u1, float vBottom, Color4B color) {
    if (texture == 0 || color.a == 0) {
        return;
    }
    switchTo(texture, blend);
    // Read after switchTo, which may have emptied the vertices. With 4 vertices already gathered
    // the indices are 4, 5, 6, 6, 5, 7: two triangles sharing a diagonal.
    const int base = static_cast<int>(vertices_.size());
    Vec2 bottomLeft = transform.apply({rect.getMinX(), rect.getMinY()});
    Vec2 bottomRight = transform.apply({rect.getMaxX(), rect.getMinY()});
    Vec2 topLeft = transform.apply({rect.getMinX(), rect.getMaxY()});
    Vec2 topRight = transform.apply({rect.getMaxX(), rect.getMaxY()});
    vertices_.push_back({bottomLeft.x, bottomLeft.y, color, u0, vBottom});
    vertices_.push_back({bottomRight.x, bottomRight.y, color, u1, vBottom});
    vertices_.push_back({topLeft.x, topLeft.y, color, u0, vTop});
    vertices_.push_back({topRight.x, topRight.y, color, u1, vTop});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

void Renderer::addSolidQuad(BlendMode blend, const AffineTransform& transform, const Rect& rect,
                            Color4B color) {
    if (color.a == 0) {
        return;
    }
    // fillRect bypasses the batch, so triangles gathered earlier must be flushed first or they
    // would land on top.
    if (transform.b == 0.0f && transform.c == 0.0f) {
        // Not turned: the device fills the rectangle directly, in drawing order.
        flush();
        Vec2 a = transform.apply({rect.getMinX(), rect.getMinY()});
        Vec2 b = transform.apply({rect.getMaxX(), rect.getMaxY()});
        // A negative scale swaps the corners, so the smaller coordinates and absolute sizes are
        // taken.
        device_.fillRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                         std::abs(b.y - a.y), color, blend);
        ++deviceCalls_;
        return;
    }
    const Vec2 corners[6] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMinY()}, {rect.getMaxX(), rect.getMaxY()}};
    addSolidTriangles(blend, transform, corners, 6, color);
}

void Renderer::addSolidTriangles(BlendMode blend, const AffineTransform& transform,
                                 const Vec2* points, std::size_t pointCount, Color4B color) {
    if (color.a == 0 || pointCount < 3) {
        return;
    }
    // Texture 0 stands for untextured triangles, so the texture coordinates are left at 0.
    switchTo(0, blend);
    // Leftover points that form no full triangle are dropped: 7 points draw 6.
    pointCount -= pointCount % 3;
    for (std::size_t i = 0; i < pointCount; ++i) {
        Vec2 p = transform.apply(points[i]);
        indices_.push_back(static_cast<int>(vertices_.size()));
        vertices_.push_back({p.x, p.y, color, 0.0f, 0.0f});
    }
}

void Renderer::addColoredTriangles(BlendMode blend, const AffineTransform& transform,
                                   const Vec2* points, const Color4B* colors,
                                   std::size_t pointCount) {
    // No alpha test as in addSolidTriangles, since each point has its own colour.
    if (pointCount < 3) {
        return;
    }
    switchTo(0, blend);
    pointCount -= pointCount % 3;
    for (std::size_t i = 0; i < pointCount; ++i) {
        Vec2 p = transform.apply(points[i]);
        indices_.push_back(static_cast<int>(vertices_.size()));
        vertices_.push_back({p.x, p.y, colors[i], 0.0f, 0.0f});
    }
}

void Renderer::flush() {
    if (!indices_.empty()) {
        device_.drawTriangles(texture_, blend_, vertices_.data(),
                              static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()));
        ++deviceCalls_;
    }
    // Emptied so the next batch numbers its vertices from 0 again.
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
