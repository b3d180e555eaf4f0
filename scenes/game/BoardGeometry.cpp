/*
 * Turns cell indices into points and touches into cells. Sprites and touches use separate grids
 * with the same pitch, and rows are subtracted from the top because y grows upwards while cell
 * rows count downwards.
 */
#include "scenes/game/BoardGeometry.h"

BoardGeometry::Point BoardGeometry::cellCentre(int cellIndex, int boardLeft, int boardTopBase,
                                               bool classicSkin) {
    const int x = cellIndex / 8;
    const int y = cellIndex % 8;
    const int topInset = classicSkin ? 26 : 29;
    // Cell 19 is x 2, y 3: 29 + 152 = 181 right of boardLeft and, on the modern board, 29 + 228 =
    // 257 below boardTopBase.
    return Point{static_cast<float>(boardLeft + 29 + kCellPitch * x),
                 static_cast<float>(boardTopBase - topInset - kCellPitch * y)};
}

std::optional<BoardGeometry::Cell> BoardGeometry::cellAtTouch(float touchX, float touchY,
                                                              int boardLeft, int boardTop) {
    const Point corner = touchGridCorner(boardLeft, boardTop);
    const float left = corner.x;
    const float top = corner.y;
    // Written as a negated test so that a NaN coordinate is refused as well.
    if (!(touchX >= left && touchY <= top)) {
        return std::nullopt;
    }
    const float column = (touchX - left) / static_cast<float>(kCellPitch);
    const float row = (top - touchY) / static_cast<float>(kCellPitch);
    // Compared before truncation, so a point far off the board cannot overflow an int.
    if (!(column < 8.0f && row < 8.0f)) {
        return std::nullopt;
    }
    // Neither value is negative here, so truncation rounds down. With the board's corner at (0,
    // 0), a touch at (150, -200) gives 160 / 76 and 210 / 76, hence cell (2, 2).
    return Cell{static_cast<int>(column), static_cast<int>(row)};
}

BoardGeometry::Point BoardGeometry::touchGridCorner(int boardLeft, int boardTop) {
    return Point{static_cast<float>(boardLeft - 10), static_cast<float>(boardTop + 10)};
}

BoardGeometry::Point BoardGeometry::touchCentre(int cellIndex, int boardLeft, int boardTop) {
    const Point corner = touchGridCorner(boardLeft, boardTop);
    const float pitch = static_cast<float>(kCellPitch);
    return Point{corner.x + pitch * static_cast<float>(cellIndex / 8) + pitch / 2,
                 corner.y - pitch * static_cast<float>(cellIndex % 8) - pitch / 2};
}
