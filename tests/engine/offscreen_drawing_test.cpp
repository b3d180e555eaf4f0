// Off-screen drawing on the headless (software) renderer at the frame sizes of real devices:
// the cross-fade between two scenes of pictures, and pictures stretched over a large frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/runtime/Backend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "tests/engine/support/ForwardingDevice.h"

using namespace engine;

namespace {

// The design area is the coordinate space scenes are laid out in; each test sets it on the
// director before running a scene, and the frame sizes vary around it.
constexpr float designWidth = 640;
constexpr float designHeight = 1136;
// Together these make a picture of 512 × 512 texels, which stays below the 1024 limit used with
// the small-texture device further down.
constexpr int blocks = 8;
constexpr int blockTexels = 64;

// An 8 × 8 board of coloured blocks, 64 texels each, in one of two colourings.
Color4B blockColor(int bx, int by, bool second) {
    // With bx and by from 0 to 7 every channel stays within a byte: 255 - 7 * 32 is 31, 7 * 7 * 4
    // is 196, and in the other colouring 255 - 14 * 16 is 31. Blocks side by side differ by 32 in
    // some channel, far more than the tolerances below, so a displaced block is noticed. More
    // blocks would wrap the casts.
    if (second) {
        return Color4B(static_cast<std::uint8_t>(255 - by * 32), static_cast<std::uint8_t>(bx * 32),
                       static_cast<std::uint8_t>(bx * by * 4), 255);
    }
    return Color4B(static_cast<std::uint8_t>(bx * 32), static_cast<std::uint8_t>(by * 32),
                   static_cast<std::uint8_t>(255 - (bx + by) * 16), 255);
}

RefPtr<Sprite> blockPicture(bool second) {
    Image image(blocks * blockTexels, blocks * blockTexels);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.setPixel(x, y, blockColor(x / blockTexels, y / blockTexels, second));
        }
    }
    return Sprite::createWithTexture(Texture2D::createWithImage(image));
}

// A scene covered by one picture of blocks, stretched over the whole design area.
RefPtr<Scene> blockScene(bool second) {
    RefPtr<Sprite> picture = blockPicture(second);
    picture->setPosition(designWidth / 2, designHeight / 2);
    // The two axes stretch differently: 640 / 512 is 1.25 across and 1136 / 512 is about 2.22
    // down, so the blocks become upright rectangles.
    picture->setScaleX(designWidth / static_cast<float>(blocks * blockTexels));
    picture->setScaleY(designHeight / static_cast<float>(blocks * blockTexels));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(picture);
    return scene;
}

// The pixel at the centre of a block (block rows counted from the picture's top).
Color4B pixelOfBlock(const Image& frame, int bx, int by) {
    // Design y grows upwards while block rows count down, hence the subtraction. Block (0, 0) is
    // looked up at x = 0.5 * 640 / 8 = 40 and y = 1136 - 0.5 * 1136 / 8 = 1065. The director then
    // accounts for how the design area is fitted into the frame. Sampling the centre keeps clear
    // of block borders, where scaling may mix two colours.
    const Vec2 design{(static_cast<float>(bx) + 0.5f) * designWidth / blocks,
                      designHeight - (static_cast<float>(by) + 0.5f) * designHeight / blocks};
    const Vec2 pixel = Director::getInstance()->convertDesignToPixel(design);
    return frame.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

// Alpha is left out; the result is the largest gap among red, green and blue.
int channelGap(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Every block centre of the frame shows the block's colour.
void expectBlocks(const Image& frame, bool second, const char* which) {
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            Color4B seen = pixelOfBlock(frame, bx, by);
            // A failing assertion returns from this helper only, so the calling test goes on to
            // its next step.
            ASSERT_LE(channelGap(seen, blockColor(bx, by, second)), 2)
                << which << ": block " << bx << "," << by;
        }
    }
}

struct FrameSize {
    int width;
    int height;
};

// Found by googletest through the type's namespace, so a failing case is reported by its frame
// size rather than as raw bytes.
void PrintTo(const FrameSize& size, std::ostream* os) {
    *os << size.width << "x" << size.height << " frame";
}

class OffscreenDrawing : public ::testing::TestWithParam<FrameSize> {
  protected:
    void SetUp() override { setLogEcho(false); }
    void TearDown() override { takeRecordedLog(); }
};

// The expected middle frame is computed from the captured frames before and after the fade, not
// from the block colours. That lets every pixel be compared, block borders and any area outside
// the design included, whatever the renderer does there when it scales.
TEST_P(OffscreenDrawing, CrossFadeOfTwoPictureScenesIsTheBlendOfThem) {
    const FrameSize size = GetParam();
    HeadlessSession session({size.width, size.height});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(designWidth, designHeight);
    director->runWithScene(blockScene(false));
    session.stepFrame();
    const Image before = session.captureFrame();
    expectBlocks(before, false, "the first scene alone");

    director->replaceScene(blockScene(true), 0.5f);
    session.stepFrames(16);  // 15 of the 30 frames into the fade: the incoming scene at 128
    const Image middle = session.captureFrame();
    // 16 + 15 steps are one more than the 30 frames of a half-second fade, so the capture that
    // follows shows the incoming scene alone.
    session.stepFrames(15);
    const Image after = session.captureFrame();
    expectBlocks(after, true, "the second scene alone");

    // The loop below reads the frames at the same coordinates, so a size mismatch must end the
    // test here.
    ASSERT_EQ(middle.pixels.size(), before.pixels.size());
    std::size_t wrong = 0;
    int worst = 0;
    for (int y = 0; y < middle.height; ++y) {
        for (int x = 0; x < middle.width; ++x) {
            Color4B a = before.pixel(x, y);
            Color4B b = after.pixel(x, y);
            auto mix = [](int from, int to) {
                // Weights 127 and 128 add up to 255, and the extra 127 rounds the division to the
                // nearest step. From 0 to 255 this gives (32640 + 127) / 255 = 128; from 255 to 0
                // it gives 127.
                return static_cast<std::uint8_t>((from * 127 + to * 128 + 127) / 255);
            };
            Color4B expected(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255);
            int gap = channelGap(middle.pixel(x, y), expected);
            // Misses are counted and the worst gap kept, so a bad frame yields one message instead
            // of one for each pixel.
            worst = std::max(worst, gap);
            wrong += gap > 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0u) << "pixels of the middle frame off the blend; the worst by " << worst;
}

TEST_P(OffscreenDrawing, LargeTurnedPictureShowsItsBlocksInPlace) {
    const FrameSize size = GetParam();
    HeadlessSession session({size.width, size.height});
    ASSERT_TRUE(session.isReady());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(designWidth, designHeight);
    RefPtr<Sprite> picture = blockPicture(false);
    picture->setPosition(designWidth / 2, designHeight / 2);
    // The side is 512 * 0.9 = 460.8; turned by 30 degrees it spans 460.8 * (0.866 + 0.5), about
    // 629, which is just under the design width of 640. A larger scale would push corner blocks
    // towards the edge.
    picture->setScale(0.9f);  // turned, it still lies inside the design area
    picture->setRotation(30.0f);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(picture);
    director->runWithScene(scene);
    session.stepFrame();
    const Image frame = session.captureFrame();
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            const float side = blocks * blockTexels;
            // Node space starts at the bottom left, so the block row is flipped: block (0, 0) has
            // its centre at (32, 480). Scale and rotation are left to the sprite's own conversion,
            // which means the test checks that drawing and coordinate conversion agree.
            const Vec2 local{(static_cast<float>(bx) + 0.5f) * blockTexels,
                             side - (static_cast<float>(by) + 0.5f) * blockTexels};
            const Vec2 pixel = director->convertDesignToPixel(picture->convertToWorldSpace(local));
            const Color4B seen = frame.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
            ASSERT_LE(channelGap(seen, blockColor(bx, by, false)), 2)
                << "block " << bx << "," << by;
        }
    }
}

// A drawing device like a graphics card whose textures are at most `limit` pixels a side.
class SmallTextureDevice final : public enginetest::ForwardingDevice {
  public:
    SmallTextureDevice(std::unique_ptr<RenderDevice> inner, int limit)
        : ForwardingDevice(std::move(inner)), limit_(limit) {}
    int maxTextureSide() const override { return limit_; }
    // One side over the limit is enough for refusal, and a refusal is reported as handle 0 without
    // asking the wrapped device.
    TextureHandle createTexture(const Image& image) override {
        return image.width > limit_ || image.height > limit_ ? 0 : inner().createTexture(image);
    }
    TextureHandle createTargetTexture(int width, int height) override {
        // Counted before the size check, so refused requests are included.
        ++targetsAsked;
        return width > limit_ || height > limit_ ? 0 : inner().createTargetTexture(width, height);
    }

    // Read by the test to prove that the fade tried to get a target at all.
    int targetsAsked = 0;

  private:
    int limit_;
};

// Both sides of a 1080 × 2400 frame exceed the limit of 1024, so a target of the full frame size
// is refused, while the 512-texel pictures still load. The fade must blend all the same.
TEST(OffscreenDrawingOnSmallTextures, FadeOfAFrameLargerThanATextureStillBlends) {
    setLogEcho(false);
    HeadlessSession session({1080, 2400});
    ASSERT_TRUE(session.isReady());
    Backend* backend = Engine::backend();
    // The wrapper takes ownership of the session's real device, and the backend then owns the
    // wrapper.
    auto device = std::make_unique<SmallTextureDevice>(std::move(backend->render), 1024);
    // The plain pointer is taken before the move below empties the owner; it stays valid as long
    // as the backend keeps the device.
    SmallTextureDevice* small = device.get();
    backend->render = std::move(device);
    Engine::installBackend(backend);  // everything starts again on the new device

    Director* director = Director::getInstance();
    director->setDesignResolutionSize(designWidth, designHeight);
    director->runWithScene(blockScene(false));
    session.stepFrame();
    const Image before = session.captureFrame();
    director->replaceScene(blockScene(true), 0.5f);
    session.stepFrames(16);
    const Image middle = session.captureFrame();
    session.stepFrames(15);
    const Image after = session.captureFrame();
    // Without this the test could pass on a path that never meets the texture limit.
    EXPECT_GT(small->targetsAsked, 0);
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            const Color4B a = pixelOfBlock(before, bx, by);
            const Color4B b = pixelOfBlock(after, bx, by);
            auto mix = [](int from, int to) {
                return static_cast<std::uint8_t>((from * 127 + to * 128 + 127) / 255);
            };
            // Only block centres are compared here, with one step more tolerance than in the
            // full-frame fade test.
            ASSERT_LE(channelGap(pixelOfBlock(middle, bx, by),
                                 Color4B(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255)),
                      4)
                << "block " << bx << "," << by;
        }
    }
    takeRecordedLog();
}

// The first size equals the design area, one design unit to a pixel; the others scale it, and some
// have another aspect ratio. The generated names use only digits and an x because googletest
// accepts just letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(DeviceFrames, OffscreenDrawing,
                         ::testing::Values(FrameSize{640, 1136}, FrameSize{768, 1024},
                                           FrameSize{1080, 2400}, FrameSize{1536, 2048},
                                           FrameSize{1440, 3200}, FrameSize{2048, 2732}),
                         [](const ::testing::TestParamInfo<FrameSize>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
