/*
 * Turns lines, points, rectangles and circles into plain triangle lists, three vertices per
 * triangle, appended to the caller's vector. Outlines are built from appendLine, and circles take
 * a rim made beforehand by circleRim, so one rim can serve several centres.
 */
#include "engine/render/PrimitiveTriangles.h"

#include <cmath>
#include <numbers>

namespace engine::triangles {

void appendLine(std::vector<Vec2>& out, Vec2 from, Vec2 to, float width) {
    Vec2 along = to - from;
    float length = along.length();
    // Written as negated comparisons so that NaN is rejected too; a zero length would divide by
    // zero below.
    if (!(length > 0.0f) || !(width > 0.0f)) {
        return;
    }
    // The perpendicular is scaled to half the width: from (0, 0) to (10, 0) with width 2, side is
    // (0, 1) and the strip spans y from -1 to 1.
    Vec2 side = Vec2(-along.y, along.x) * (width * 0.5f / length);
    out.insert(out.end(), {from + side, from - side, to + side, to + side, from - side, to - side});
}

void appendPoint(std::vector<Vec2>& out, Vec2 point, float size) {
    if (!(size > 0.0f)) {
        return;
    }
    float half = size * 0.5f;
    appendSolidRect(out, {point.x - half, point.y - half}, {point.x + half, point.y + half});
}

void appendRectOutline(std::vector<Vec2>& out, Vec2 corner, Vec2 opposite, float lineWidth) {
    Vec2 a = corner;
    Vec2 b{opposite.x, corner.y};
    Vec2 c = opposite;
    Vec2 d{corner.x, opposite.y};
    appendLine(out, a, b, lineWidth);
    appendLine(out, b, c, lineWidth);
    appendLine(out, c, d, lineWidth);
    appendLine(out, d, a, lineWidth);
}

void appendSolidRect(std::vector<Vec2>& out, Vec2 corner, Vec2 opposite) {
    Vec2 a = corner;
    Vec2 b{opposite.x, corner.y};
    Vec2 c = opposite;
    Vec2 d{corner.x, opposite.y};
    // Both triangles share the diagonal from b to d.
    out.insert(out.end(), {a, b, d, d, b, c});
}

std::vector<Vec2> circleRim(float radius, float angle, unsigned segments) {
    std::vector<Vec2> rim;
    if (segments < 2 || !(radius > 0.0f)) {
        return rim;
    }
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    rim.reserve(segments + 1);
    rim.push_back(Vec2(std::cos(angle), std::sin(angle)) * radius);
    // Runs to segments inclusive, so the last point returns to the start, up to rounding, and
    // callers can walk neighbouring pairs without wrapping round. Four segments give five points.
    for (unsigned i = 1; i <= segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        rim.push_back(Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return rim;
}

void appendCircleOutline(std::vector<Vec2>& out, Vec2 center, const std::vector<Vec2>& rim,
                         bool lineToCenter, float lineWidth) {
    if (rim.size() < 3) {
        return;
    }
    for (std::size_t i = 1; i < rim.size(); ++i) {
        appendLine(out, center + rim[i - 1], center + rim[i], lineWidth);
    }
    if (lineToCenter) {
        // The last rim point lies at the starting angle, so this radius shows the circle's
        // rotation.
        appendLine(out, center + rim.back(), center, lineWidth);
    }
}

void appendSolidCircle(std::vector<Vec2>& out, Vec2 center, const std::vector<Vec2>& rim) {
    // Four points mean three segments, the fewest that enclose an area; the outline above already
    // accepts two.
    if (rim.size() < 4) {
        return;
    }
    for (std::size_t i = 1; i < rim.size(); ++i) {
        out.insert(out.end(), {center, center + rim[i - 1], center + rim[i]});
    }
}

}  // namespace engine::triangles
