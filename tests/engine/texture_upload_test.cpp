// A picture handed over to the device for good (its memory given back as it is copied) makes
// the same texture as one that is copied and kept.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/RenderDevice.h"
#include "engine/resources/Texture2D.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessSession.h"

using namespace engine;

namespace {

// Odd sizes, so that the copy's bands of rows end neither on a page nor on the picture's end.
constexpr int width = 517;
// At four bytes a pixel a row is 517 * 4 = 2068 bytes and the whole picture 2,756,644, which is 36
// bytes more than 673 pages of 4096.
constexpr int height = 1333;

// Depends on nothing but the coordinates, so two calls give equal pictures; the tests rely on this
// when they give one away and compare with another.
Image pattern() {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts keep the low eight bits: at (200, 700) red is 2100 mod 256 = 52, green
            // 9100 mod 256 = 140 and blue 628 mod 256 = 116. Alpha stays 255, so blending does not
            // mix in the background.
            image.setPixel(
                x, y,
                Color4B(static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13),
                        static_cast<std::uint8_t>(x ^ y), 255));
        }
    }
    return image;
}

// The texture drawn 1:1 into a target of its size, read back.
Image drawn(RenderDevice& device, RenderDevice::TextureHandle texture) {
    const RenderDevice::TextureHandle target = device.createTargetTexture(width, height);
    EXPECT_NE(target, 0u);
    device.setTarget(target);
    device.clear(Color4B(0, 0, 0, 255));
    const Color4B white(255, 255, 255, 255);
    const float w = width;
    const float h = height;
    // Texture corner (0, 0) goes to target corner (0, 0), so pixels read back can be compared at
    // the same x and y. The two triangles share the diagonal from corner 0 to corner 2.
    const DeviceVertex corners[4] = {
        {0, 0, white, 0, 0}, {w, 0, white, 1, 0}, {w, h, white, 1, 1}, {0, h, white, 0, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture, BlendMode::normal, corners, 4, indices, 6);
    // The pixels are read while the target is still set; it is unset before it is destroyed.
    Image out;
    EXPECT_TRUE(device.readPixels(out));
    device.setTarget(0);
    device.destroyTexture(target);
    return out;
}

TEST(TextureUpload, APictureGivenOverMakesTheSameTextureAsOneCopied) {
    HeadlessSession session{HeadlessSession::Options{64, 64}};
    ASSERT_TRUE(session.isReady());
    RenderDevice& device = *Engine::renderDevice();
    const Image original = pattern();

    const RenderDevice::TextureHandle copied = device.createTexture(original);
    // A second picture is given away because the original's pixels are still needed for the
    // comparison at the end.
    Image given = pattern();
    const RenderDevice::TextureHandle taken = device.createTextureFrom(std::move(given));
    ASSERT_NE(copied, 0u);
    ASSERT_NE(taken, 0u);
    EXPECT_TRUE(given.empty() && given.pixels.empty()) << "the picture is left empty";

    const Image fromCopy = drawn(device, copied);
    const Image fromTaken = drawn(device, taken);
    ASSERT_EQ(fromTaken.width, width);
    ASSERT_EQ(fromTaken.height, height);
    EXPECT_TRUE(fromTaken.pixels == fromCopy.pixels);
    // Two textures wrong in the same way would still equal each other, so a few pixels are held
    // against the source. A vertical flip would show at (0, 0), where red would be 1332 mod 256 =
    // 52 instead of 0.
    for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, height - 1}, {200, 700}, {3, 1200}}) {
        EXPECT_EQ(fromTaken.pixel(x, y), original.pixel(x, y)) << x << "," << y;
    }
}

TEST(TextureUpload, ATextureMadeFromAPictureGivenOverKeepsItsSize) {
    HeadlessSession session{HeadlessSession::Options{64, 64}};
    ASSERT_TRUE(session.isReady());
    Image given = pattern();
    RefPtr<Texture2D> texture = Texture2D::createWithImage(std::move(given), "pattern.png");
    ASSERT_TRUE(texture);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(texture->getPixelsWide(), width);
    EXPECT_EQ(texture->getPixelsHigh(), height);
    EXPECT_NE(texture->handle(), 0u);
    EXPECT_FALSE(Texture2D::createWithImage(Image(), "empty.png")) << "an empty picture is refused";
}

}  // namespace
