/*
 * Computes the inverse of a 2D affine transform and the upright box around a transformed
 * rectangle.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>

namespace engine {

AffineTransform AffineTransform::inverted() const {
    float determinant = a * d - b * c;
    if (determinant == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    float inv = 1.0f / determinant;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone after the inverse matrix: scale 2 with tx = 10 gives determinant 4, inv
    // 0.25, a = 0.5 and tx = -20 * 0.25 = -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// Takes the extremes of all four corners, because rotation can make any of them the outermost. A
// quarter turn (x, y) -> (-y, x) takes {0, 0, 2, 1} to {-1, 0, 1, 2}.
Rect AffineTransform::applyToRect(const Rect& rect) const {
    Vec2 p1 = apply({rect.getMinX(), rect.getMinY()});
    Vec2 p2 = apply({rect.getMaxX(), rect.getMinY()});
    Vec2 p3 = apply({rect.getMinX(), rect.getMaxY()});
    Vec2 p4 = apply({rect.getMaxX(), rect.getMaxY()});
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
