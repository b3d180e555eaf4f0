#pragma once

#include <optional>

// Where the 64 cells lie on the game layer, in design points (y grows upwards), and which
// cell a touch falls in. A cell index is x * 8 + y: x grows to the right, y downwards.
struct BoardGeometry {
    static constexpr int kCellPitch = 76;

    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Centre of the sprites of a cell; the classic board sits 3 points higher than the modern.
    static Point cellCentre(int cellIndex, int boardLeft, int boardTopBase, bool classicSkin);

    // The touch grid is 8 x 8 cells of 76 points whose top-left corner lies 10 points left of
    // and 10 points above the board's corner. Answers x and y of the touched cell, or nothing.
    struct Cell {
        int x = 0;
        int y = 0;
    };
    static std::optional<Cell> cellAtTouch(float touchX, float touchY, int boardLeft, int boardTop);
    // The top-left corner of that touch grid, and the centre of a cell's square in it.
    static Point touchGridCorner(int boardLeft, int boardTop);
    static Point touchCentre(int cellIndex, int boardLeft, int boardTop);
};
