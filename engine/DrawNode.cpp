/*
 * Builds shapes out of coloured triangles kept in two parallel lists, one colour per point. Lines,
 * points, rectangles and circles all end in addTriangle, which also asks the director for a
 * redraw. The shapes stay until clear, so they are submitted again at each draw; draw applies the
 * node's current colour and opacity to a copy and hands the whole list to the renderer.
 */
#include "engine/DrawNode.h"

#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<DrawNode> DrawNode::create() {
    return makeInitialized<DrawNode>();
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    Director::getInstance()->requestRedraw();
    points_.insert(points_.end(), {a, b, c});
    colors_.insert(colors_.end(), {color, color, color});
}

void DrawNode::drawSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    addTriangle(a, b, c, color);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
    Vec2 along = to - from;
    float length = along.length();
    // Written as a negated test so that NaN is refused too; a zero length would otherwise divide
    // by zero below.
    if (!(length > 0.0f) || !(width > 0.0f)) {
        return;
    }
    // The line's normal, scaled to half the width. From (0,0) to (10,0) with width 2 it is (0,1),
    // so the two triangles cover y from -1 to 1.
    Vec2 side = Vec2(-along.y, along.x) * (width * 0.5f / length);
    addTriangle(from + side, from - side, to + side, color);
    addTriangle(to + side, from - side, to - side, color);
}

void DrawNode::drawPoint(Vec2 point, float size, Color4B color) {
    if (!(size > 0.0f)) {
        return;
    }
    float half = size * 0.5f;
    drawSolidRect({point.x - half, point.y - half}, {point.x + half, point.y + half}, color);
}

void DrawNode::drawRect(Vec2 corner, Vec2 opposite, Color4B color, float lineWidth) {
    Vec2 a = corner;
    Vec2 b{opposite.x, corner.y};
    Vec2 c = opposite;
    Vec2 d{corner.x, opposite.y};
    drawLine(a, b, color, lineWidth);
    drawLine(b, c, color, lineWidth);
    drawLine(c, d, color, lineWidth);
    drawLine(d, a, color, lineWidth);
}

void DrawNode::drawSolidRect(Vec2 corner, Vec2 opposite, Color4B color) {
    Vec2 a = corner;
    Vec2 b{opposite.x, corner.y};
    Vec2 c = opposite;
    Vec2 d{corner.x, opposite.y};
    addTriangle(a, b, d, color);
    addTriangle(d, b, c, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, Color4B color, float lineWidth) {
    if (segments < 2 || !(radius > 0.0f)) {
        return;
    }
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    Vec2 previous = center + Vec2(std::cos(angle), std::sin(angle)) * radius;
    // The last step is a full turn past the starting angle, so the outline closes; 4 segments draw
    // four sides.
    for (unsigned i = 1; i <= segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        Vec2 next = center + Vec2(std::cos(a), std::sin(a)) * radius;
        drawLine(previous, next, color, lineWidth);
        previous = next;
    }
    if (drawLineToCenter) {
        // After the loop previous is back at the starting angle, so this spoke shows where angle
        // points.
        drawLine(previous, center, color, lineWidth);
    }
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments,
                               Color4B color) {
    // Fewer than three segments would give a fan with no area.
    if (segments < 3 || !(radius > 0.0f)) {
        return;
    }
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    Vec2 previous = center + Vec2(std::cos(angle), std::sin(angle)) * radius;
    for (unsigned i = 1; i <= segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        Vec2 next = center + Vec2(std::cos(a), std::sin(a)) * radius;
        addTriangle(center, previous, next, color);
        previous = next;
    }
}

void DrawNode::clear() {
    Director::getInstance()->requestRedraw();
    points_.clear();
    colors_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    if (points_.empty() || drawnOpacity() == 0) {
        return;
    }
    const Color3B tint = drawnColor();
    const unsigned opacity = drawnOpacity();
    // A separate buffer keeps the stored colours untouched, so a later tint starts from the
    // originals again.
    drawnColors_.resize(colors_.size());
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        const Color4B& c = colors_[i];
        // 255 leaves a channel as it is; 200 under a tint of 128 becomes 25600 / 255 = 100,
        // rounded down.
        drawnColors_[i] = Color4B(static_cast<std::uint8_t>(c.r * tint.r / 255),
                                  static_cast<std::uint8_t>(c.g * tint.g / 255),
                                  static_cast<std::uint8_t>(c.b * tint.b / 255),
                                  static_cast<std::uint8_t>(c.a * opacity / 255));
    }
    renderer.addColoredTriangles(BlendMode::normal, transform, points_.data(), drawnColors_.data(),
                                 points_.size());
}

}  // namespace engine
