/*
 * Collects shapes as one growing list of triangle corners with a colour for each corner, and sends
 * the whole list to the renderer in one call. Each draw method first appends points and then calls
 * colorNewPoints, which brings the colour list back to the same length. The stored colours stay
 * untinted; draw() works out the tinted ones afresh each time.
 */
#include "engine/nodes/DrawNode.h"

#include "engine/runtime/Director.h"
#include "engine/render/PrimitiveTriangles.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<DrawNode> DrawNode::create() {
    return makeInitialized<DrawNode>();
}

// Must follow each append: resize fills only the missing entries, so points left uncoloured would
// take the colour of the next shape. A shape that added no points returns early and asks for no
// redraw.
void DrawNode::colorNewPoints(Color4B color) {
    if (colors_.size() == points_.size()) {
        return;
    }
    Director::getInstance()->requestRedraw();
    colors_.resize(points_.size(), color);
}

void DrawNode::drawSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    points_.insert(points_.end(), {a, b, c});
    colorNewPoints(color);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
    triangles::appendLine(points_, from, to, width);
    colorNewPoints(color);
}

void DrawNode::drawPoint(Vec2 point, float size, Color4B color) {
    triangles::appendPoint(points_, point, size);
    colorNewPoints(color);
}

void DrawNode::drawRect(Vec2 corner, Vec2 opposite, Color4B color, float lineWidth) {
    triangles::appendRectOutline(points_, corner, opposite, lineWidth);
    colorNewPoints(color);
}

void DrawNode::drawSolidRect(Vec2 corner, Vec2 opposite, Color4B color) {
    triangles::appendSolidRect(points_, corner, opposite);
    colorNewPoints(color);
}

void DrawNode::drawCircle(Vec2 center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, Color4B color, float lineWidth) {
    triangles::appendCircleOutline(points_, center, triangles::circleRim(radius, angle, segments),
                                   drawLineToCenter, lineWidth);
    colorNewPoints(color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments,
                               Color4B color) {
    triangles::appendSolidCircle(points_, center, triangles::circleRim(radius, angle, segments));
    colorNewPoints(color);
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
    // This buffer is a member so that its memory can be reused from one draw to the next.
    drawnColors_.resize(colors_.size());
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        // Multiplies each channel and divides by 255, rounding down: a red of 200 under a tint of
        // 128 gives 25600 / 255 = 100, and 255 leaves a channel as it was.
        const Color4B& c = colors_[i];
        drawnColors_[i] = Color4B(static_cast<std::uint8_t>(c.r * tint.r / 255),
                                  static_cast<std::uint8_t>(c.g * tint.g / 255),
                                  static_cast<std::uint8_t>(c.b * tint.b / 255),
                                  static_cast<std::uint8_t>(c.a * opacity / 255));
    }
    renderer.addColoredTriangles(BlendMode::normal, transform, points_.data(), drawnColors_.data(),
                                 points_.size());
}

}  // namespace engine
