// Frames that redraw only what changed show exactly the picture of a frame drawn whole: every
// frame of the markers' pulse, of a move with its flips and ripple, and of the turn after it,
// in both themes, compared pixel for pixel with the same frame drawn again whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/runtime/Director.h"
#include "engine/resources/Image.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

struct RedrawCase {
    const char* name;
    GameSceneFixture::Theme theme;
    friend void PrintTo(const RedrawCase& c, std::ostream* out) { *out << c.name; }
};

class ChangedRegionRedraw : public GameSceneFixture,
                            public ::testing::WithParamInterface<RedrawCase> {
  protected:
    // Steps one frame, drawn as usual, and checks it against the same frame drawn whole.
    // Returns the share of the design area the usual frame drew.
    double stepAndCompare(const std::string& when) {
        step();
        engine::Director* director = engine::Director::getInstance();
        const engine::Image partial = captureFrame();
        const engine::PixelRect area = director->getViewportInPixels();
        const double drawn =
            static_cast<double>(lastFrameDrawn_) / (static_cast<double>(area.width) * area.height);
        director->setRedrawsOnlyChanges(false);
        const engine::Image whole = captureFrame();
        director->setRedrawsOnlyChanges(true);
        EXPECT_EQ(partial.width, whole.width);
        EXPECT_EQ(partial.height, whole.height);
        if (partial.pixels != whole.pixels && !reported_) {
            reported_ = true;  // one failure tells; the frames after it would repeat it
            for (int y = 0; y < whole.height; ++y) {
                for (int x = 0; x < whole.width; ++x) {
                    const engine::Color4B a = partial.pixel(x, y);
                    const engine::Color4B b = whole.pixel(x, y);
                    if (a.r != b.r || a.g != b.g || a.b != b.b) {
                        ADD_FAILURE()
                            << when << ": pixel (" << x << ", " << y << ") is " << int(a.r) << ","
                            << int(a.g) << "," << int(a.b) << " but drawn whole " << int(b.r) << ","
                            << int(b.g) << "," << int(b.b);
                        return drawn;
                    }
                }
            }
        }
        return drawn;
    }
    // Remembers what the frame just stepped drew (the captures draw again).
    void step() {
        GameSceneFixture::step();
        lastFrameDrawn_ = engine::Director::getInstance()->getLastDrawnPixels();
    }

    long long lastFrameDrawn_ = 0;
    bool reported_ = false;
};

TEST_P(ChangedRegionRedraw, PulseMoveAndFlipsLookAsDrawnWhole) {
    openGame(reversi_two_players, records::twoDirectionFlip, GetParam().theme);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    // Let everything but the pulse settle.
    advance(1.0);

    // Two whole turns of the pulse (three steps of 0.15 s each).
    double largest = 0.0;
    for (int frame = 0; frame < 54; ++frame) {
        largest = std::max(largest, stepAndCompare("pulse frame " + std::to_string(frame)));
    }
    EXPECT_GT(largest, 0.0) << "the pulse redraws nothing";
    if (engine::Director::getInstance()->getContentScale() == 1.0f) {
        // The markers are a few small spots of the board. (On a smaller frame the software
        // renderer stretches the board's pictures, which it cannot redraw in part.)
        EXPECT_LT(largest, 0.2) << "the pulse redraws most of the screen";
    }

    // The move: markers retire, the disc pops in, two discs flip, the ripple fades, the
    // indicator turns, and the other side's markers start to pulse.
    tapCell(records::twoDirectionFlipCell);
    for (int frame = 0; frame < 150; ++frame) {
        stepAndCompare("frame " + std::to_string(frame) + " after the move");
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ChangedRegionRedraw,
                         ::testing::Values(RedrawCase{"Modern", GameSceneFixture::Theme::modern},
                                           RedrawCase{"Classic", GameSceneFixture::Theme::classic}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
