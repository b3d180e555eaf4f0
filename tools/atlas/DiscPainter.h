#pragma once

#include "tools/atlas/Surface.h"

namespace reversi::atlas {

enum class DiscColour { black, white };

// The glossy three-dimensional disc of the classic theme, also in the middle of a flip: a
// two-coloured disc (black on one face, white on the other) seen from above and a little from
// the front, turning about the vertical axis of the picture. While it turns, its face narrows to
// an ellipse, the rim shows, and past the edge-on moment the other face widens into view; the
// disc lifts a little off the board, so its shadow moves away.
class DiscPainter {
  public:
    // A disc lying still with `upColour` on top.
    static Surface resting(int size, DiscColour upColour);
    // A disc that lay with `upColour` on top, `turned` of the way (0..1) through its half turn;
    // `clockwise` chooses the side towards which its top face turns away.
    static Surface turning(int size, DiscColour upColour, double turned, bool clockwise);
};

}  // namespace reversi::atlas
