#include <gtest/gtest.h>

#include <string>

#include "app/General.h"

namespace {

struct FrameCase {
    float frameWidth;
    float frameHeight;
    float designWidth;
    float designHeight;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.frameWidth << " x " << c.frameHeight;
}

class DesignResolution : public testing::TestWithParam<FrameCase> {};

TEST_P(DesignResolution, FitsTheFrameInTheDrawnRange) {
    const FrameCase c = GetParam();
    const engine::Size design = General::designResolutionFor(c.frameWidth, c.frameHeight);
    EXPECT_FLOAT_EQ(design.width, c.designWidth);
    EXPECT_FLOAT_EQ(design.height, c.designHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DesignResolution,
    testing::Values(
        // Common phones and tablets.
        FrameCase{720, 1280, 640, 1136}, FrameCase{480, 800, 640, 800.0f * 640 / 480},
        FrameCase{800, 1280, 710, 1136}, FrameCase{768, 1024, 768, 1024},
        FrameCase{540, 960, 640, 960},
        // The ends of the range are kept as they are.
        FrameCase{640, 960, 640, 960}, FrameCase{768, 1136, 768, 1136},
        FrameCase{640, 1136, 640, 1136},
        // Too tall for any try: bars above and below.
        FrameCase{720, 1600, 640, 1136},
        // Wider than tall (a desktop screen): the widest layout, bars at the sides.
        FrameCase{1920, 1080, 768, 1080},
        // A frame without area must not divide by zero.
        FrameCase{0, 0, 640, 1136}, FrameCase{-5, 900, 640, 1136}),
    [](const testing::TestParamInfo<FrameCase>& param) {
        const FrameCase& c = param.param;
        auto whole = [](float value) {
            return value < 0 ? "minus" + std::to_string(static_cast<int>(-value))
                             : std::to_string(static_cast<int>(value));
        };
        return whole(c.frameWidth) + "x" + whole(c.frameHeight);
    });

}  // namespace
