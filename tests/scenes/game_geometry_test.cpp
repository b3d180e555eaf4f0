// Pure layout rules of the game scene: name cut, touch grid, indicator settling.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scenes/game/BoardGeometry.h"
#include "scenes/game/PlayerName.h"
#include "scenes/game/ScoreIndicatorTurn.h"

namespace {

struct NameCase {
    const char* name;
    const char* shown;
};

TEST(PlayerNameTest, CutsAfterTenBytesWithoutSplittingACharacter) {
    const NameCase cases[] = {
        {"", ""},
        {"Abcdefghij", "Abcdefghij"},      // exactly ten bytes: whole
        {"Abcdefghijk", "Abcdefghij..."},  // eleven: ten and an ellipsis
        // Cyrillic letters are two bytes: ten bytes are five whole letters.
        {"\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0",
         "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81..."},
        // "A" then Cyrillic: byte 10 is inside the fifth letter, which is dropped whole.
        {"A\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0",
         "A\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA..."},
        // A four-byte character straddling the cut goes entirely.
        {"Abcdefghi\xF0\x9F\x98\x80", "Abcdefghi..."},
        // Bytes that are not UTF-8 are cut plainly.
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",
         "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80..."},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(shortenPlayerName(c.name), c.shown) << "name: " << c.name;
    }
}

TEST(BoardGeometryTest, TouchGridStartsTenPointsOutsideTheBoardCorner) {
    const int boardLeft = 26;  // centre x 320
    const int boardTop = 830;
    const float left = static_cast<float>(boardLeft - 10);
    const float top = static_cast<float>(boardTop + 10);
    struct Case {
        float x, y;
        std::optional<int> cellX, cellY;
    };
    const Case cases[] = {
        {left, top, 0, 0},                               // the corner itself is inside
        {left - 0.5f, top, std::nullopt, {}},            // left of the grid
        {left, top + 0.5f, std::nullopt, {}},            // above the grid
        {left + 607.9f, top - 607.9f, 7, 7},             // last cell
        {left + 608.0f, top - 10.0f, std::nullopt, {}},  // x would be 8
        {left + 10.0f, top - 608.0f, std::nullopt, {}},  // y would be 8
        {left + 76.0f * 5 + 1, top - 76.0f * 4 - 1, 5, 4},
        {1.0e30f, top - 10.0f, std::nullopt, {}},  // far away, no overflow
    };
    for (const Case& c : cases) {
        const auto cell = BoardGeometry::cellAtTouch(c.x, c.y, boardLeft, boardTop);
        ASSERT_EQ(cell.has_value(), c.cellX.has_value()) << c.x << ", " << c.y;
        if (cell) {
            EXPECT_EQ(cell->x, *c.cellX);
            EXPECT_EQ(cell->y, *c.cellY);
        }
    }
}

TEST(BoardGeometryTest, CellCentresFollowTheThemeInset) {
    const auto classic = BoardGeometry::cellCentre(8 * 2 + 3, 26, 873, true);
    EXPECT_FLOAT_EQ(classic.x, 26 + 29 + 76 * 2);
    EXPECT_FLOAT_EQ(classic.y, 873 - 26 - 76 * 3);
    const auto modern = BoardGeometry::cellCentre(63, 26, 873, false);
    EXPECT_FLOAT_EQ(modern.x, 26 + 29 + 76 * 7);
    EXPECT_FLOAT_EQ(modern.y, 873 - 29 - 76 * 7);
}

TEST(ScoreIndicatorTurnTest, AlwaysTurnsForwardAtOneTurnPerSecond) {
    struct Case {
        float rotation, target, degrees;
    };
    const Case cases[] = {
        {350.0f, 180.0f, 190.0f},
        {100.0f, 360.0f, 260.0f},
        {180.0f, 180.0f, 360.0f},  // already there: one whole turn
        {0.0f, 360.0f, 360.0f},
        {900.0f, 180.0f, 360.0f},  // whole turns of an endless spin are dropped
        {1170.5f, 360.0f, 269.5f},
    };
    for (const Case& c : cases) {
        const auto turn = ScoreIndicatorTurn::toward(c.rotation, c.target);
        EXPECT_FLOAT_EQ(turn.degrees, c.degrees) << c.rotation << " -> " << c.target;
        EXPECT_FLOAT_EQ(turn.seconds, c.degrees / 360.0f);
    }
}

}  // namespace
