#pragma once

#include <vector>

// The glide of the match list after the finger lets go: how far the list travels for the speed
// of the last stroke, how far it may overshoot an end, and the moves that bring it to rest.
// Positions are the list's y (0 shows the first tile at the top, maxScroll the last tile).
class ScrollFling {
  public:
    enum class Easing { none, sineOut, sineIn };

    struct Move {
        float targetY = 0.0f;
        float seconds = 0.0f;
        Easing easing = Easing::none;

        friend bool operator==(const Move&, const Move&) = default;
    };

    // Strokes slower than this (pixels per millisecond) glide nowhere.
    static constexpr double minimumSpeed = 0.5;
    // Pixels per second of the moves that bring the list back into range.
    static constexpr double returnSpeed = 960.0;

    // The speed of a stroke that covered `distance` pixels in `milliseconds`; a stroke too
    // slow to glide, or measured over no time at all on the finger's last event, counts as 0.
    static double strokeSpeed(double distance, double milliseconds);

    // The moves after a stroke from startY to endY (view coordinates, y down) that lasted
    // `milliseconds`, with the list at listY. Empty when the list is already at rest in range.
    static std::vector<Move> plan(float listY, float maxScroll, float startY, float endY,
                                  double milliseconds);

    // The move that brings a list outside [0, maxScroll] back to the nearest end, if any.
    static std::vector<Move> settle(float listY, float maxScroll);
};
