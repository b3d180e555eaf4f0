#pragma once

#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

// The triangles that draw lines, points, rectangles and circles, three points each, appended
// to a list; widths and sizes in the points' own units. DrawNode keeps what they make; a node
// that draws many alike shapes can make them each frame from shared pieces (a circle's rim).
namespace triangles {

void appendLine(std::vector<Vec2>& out, Vec2 from, Vec2 to, float width);
// A square dot of `size` centred on the point.
void appendPoint(std::vector<Vec2>& out, Vec2 point, float size);
void appendRectOutline(std::vector<Vec2>& out, Vec2 corner, Vec2 opposite, float lineWidth);
void appendSolidRect(std::vector<Vec2>& out, Vec2 corner, Vec2 opposite);

// The offsets from a circle's centre of `segments` + 1 points around it, the first at `angle`
// radians from the x axis and the last back at it; empty for fewer than 2 segments or a radius
// not above 0.
std::vector<Vec2> circleRim(float radius, float angle, unsigned segments);
// Optionally with a line from the last point back to the centre.
void appendCircleOutline(std::vector<Vec2>& out, Vec2 center, const std::vector<Vec2>& rim,
                         bool lineToCenter, float lineWidth);
// A fan of triangles from the centre; nothing for fewer than 3 segments.
void appendSolidCircle(std::vector<Vec2>& out, Vec2 center, const std::vector<Vec2>& rim);

}  // namespace triangles
}  // namespace engine
