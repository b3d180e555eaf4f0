#include "scenes/game/BoardGeometry.h"

BoardGeometry::Point BoardGeometry::cellCentre(int cellIndex, int boardLeft, int boardTopBase,
                                               bool classicSkin) {
    const int x = cellIndex / 8;
    const int y = cellIndex % 8;
    const int topInset = classicSkin ? 26 : 29;
    return Point{static_cast<float>(boardLeft + 29 + kCellPitch * x),
                 static_cast<float>(boardTopBase - topInset - kCellPitch * y)};
}

std::optional<BoardGeometry::Cell> BoardGeometry::cellAtTouch(float touchX, float touchY,
                                                              int boardLeft, int boardTop) {
    const float left = static_cast<float>(boardLeft - 10);
    const float top = static_cast<float>(boardTop + 10);
    if (!(touchX >= left && touchY <= top)) {
        return std::nullopt;
    }
    const float column = (touchX - left) / static_cast<float>(kCellPitch);
    const float row = (top - touchY) / static_cast<float>(kCellPitch);
    // Compared before truncation, so a point far off the board cannot overflow an int.
    if (!(column < 8.0f && row < 8.0f)) {
        return std::nullopt;
    }
    return Cell{static_cast<int>(column), static_cast<int>(row)};
}
