// The desktop's type keeps only the faces used last open; a face closed and opened again
// measures and draws exactly as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFontRasterizer.h"

namespace {

// Opens one font at twice keptFaces neighbouring sizes, recording each width and rendered line,
// then asks for the same sizes again from the smallest and compares. The second pass starts with
// the sizes used longest ago, so with the open count held to keptFaces they have to come from
// reopened faces. A font path that does not exist must be refused with a reason.
TEST(SdlFontRasterizer, FacesUsedLongAgoAreClosedAndReopenAsTheyWere) {
    const std::string font =
        (std::filesystem::path(REVERSI_RESOURCES_DIR) / "fonts" / "Inter-Bold.otf").string();
    const std::string text = "Two players, 64:0";
    engine::SdlFontRasterizer type;
    constexpr int sizes = 2 * static_cast<int>(engine::SdlFontRasterizer::keptFaces);
    std::vector<int> widths;
    std::vector<engine::Image> lines;
    for (int size = 10; size < 10 + sizes; ++size) {
        widths.push_back(type.lineWidth(font, size, text));
        lines.emplace_back();
        ASSERT_TRUE(type.renderLine(font, size, text, lines.back())) << size;
        EXPECT_LE(type.openFaces(), engine::SdlFontRasterizer::keptFaces);
    }
    for (int i = 0; i < sizes; ++i) {
        const int size = 10 + i;
        SCOPED_TRACE(size);
        EXPECT_EQ(type.lineWidth(font, size, text), widths[static_cast<std::size_t>(i)]);
        engine::Image again;
        ASSERT_TRUE(type.renderLine(font, size, text, again));
        EXPECT_TRUE(again.pixels == lines[static_cast<std::size_t>(i)].pixels);
    }
    // Equal here, not just at most: after more sizes than the limit the rasterizer must still be
    // holding its full share of faces.
    EXPECT_EQ(type.openFaces(), engine::SdlFontRasterizer::keptFaces);
    std::string error;
    EXPECT_FALSE(type.canOpen(font + ".absent", 12, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
