#pragma once

#include <vector>

#include "engine/base/Color4B.h"
#include "engine/nodes/Node.h"
#include "engine/base/Vec2.h"

namespace engine {

// Draws primitives kept until clear(): lines, points, rectangles and circles, in the order
// they were added, in the node's coordinates. Widths and sizes are in points, so they scale
// with the node. Colours are multiplied by the node's colour and opacity.
class DrawNode : public Node {
  public:
    static RefPtr<DrawNode> create();

    void drawLine(Vec2 from, Vec2 to, Color4B color, float width = 1.0f);
    // A square dot of `size` points centred on the point.
    void drawPoint(Vec2 point, float size, Color4B color);
    // The outline of the rectangle between two opposite corners.
    void drawRect(Vec2 corner, Vec2 opposite, Color4B color, float lineWidth = 1.0f);
    void drawSolidRect(Vec2 corner, Vec2 opposite, Color4B color);
    // `segments` points around the circle, the first at `angle` radians from the x axis;
    // optionally a line from the last point back to the centre.
    void drawCircle(Vec2 center, float radius, float angle, unsigned segments,
                    bool drawLineToCenter, Color4B color, float lineWidth = 1.0f);
    void drawSolidCircle(Vec2 center, float radius, float angle, unsigned segments, Color4B color);
    void drawSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
    void clear();
    bool isEmpty() const { return points_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    // Gives the points added since the last call their colour.
    void colorNewPoints(Color4B color);
    std::vector<Vec2> points_;
    std::vector<Color4B> colors_;
    std::vector<Color4B> drawnColors_;
};

}  // namespace engine
