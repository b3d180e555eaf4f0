#pragma once

namespace reversi {

// One disc of a decoded record, for match previews.
struct ReversiChecker {
    float x = 0.0f;  // cell index / 8
    float y = 0.0f;  // cell index % 8
    bool black = false;

    friend bool operator==(const ReversiChecker&, const ReversiChecker&) = default;
};

}  // namespace reversi
