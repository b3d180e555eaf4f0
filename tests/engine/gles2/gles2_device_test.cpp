// The GLES2 device's calls one by one, on an EGL pbuffer, against the SDL software device given
// the same calls: clipping, targets and the alpha they keep, blending, long triangle lists, and
// the device's own promises (handles, limits, reading the screen top down).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/gles2/OffscreenGles2Device.h"
#include "engine/backend/sdl/SdlBackendFactory.h"
#include "engine/base/Log.h"
#include "engine/runtime/Backend.h"
#include "tests/engine/gles2/support/PictureMatch.h"

using namespace engine;

namespace {

constexpr int screenWidth = 96;
constexpr int screenHeight = 64;
// Blends in 8-bit steps against floating point: a step or two per channel, a few more where a
// translucent target is composed again.
constexpr int channelTolerance = 4;

// A picture with straight alpha: an opaque red half, a half-transparent blue half. The calls
// draw it texel for pixel (its scaling is the scenes' concern).
constexpr int pictureWidth = 32;
constexpr int pictureHeight = 24;
Image twoHalves() {
    Image image(pictureWidth, pictureHeight);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.setPixel(x, y,
                           x < pictureWidth / 2 ? Color4B(230, 20, 10, 255)
                                                : Color4B(10, 40, 250, 128));
        }
    }
    return image;
}

// An upright picture with its corners in the order the engine's renderer gives them (bottom
// left, bottom right, top left, top right), which the software device copies as a rectangle.
void quad(RenderDevice& device, RenderDevice::TextureHandle texture, BlendMode blend, float left,
          float top, float right, float bottom, Color4B color) {
    const DeviceVertex corners[4] = {{left, bottom, color, 0.0f, 1.0f},
                                     {right, bottom, color, 1.0f, 1.0f},
                                     {left, top, color, 0.0f, 0.0f},
                                     {right, top, color, 1.0f, 0.0f}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    device.drawTriangles(texture, blend, corners, 4, indices, 6);
}

void translucentTriangle(RenderDevice& device, BlendMode blend) {
    const DeviceVertex corners[3] = {{5.0f, 60.0f, Color4B(255, 0, 0, 200), 0.0f, 0.0f},
                                     {90.0f, 50.0f, Color4B(0, 255, 0, 120), 0.0f, 0.0f},
                                     {40.0f, 3.0f, Color4B(0, 0, 255, 255), 0.0f, 0.0f}};
    const int indices[3] = {0, 1, 2};
    device.drawTriangles(0, blend, corners, 3, indices, 3);
}

// The same calls for both devices; `picture` is the device's handle of twoHalves().
struct DeviceCase {
    const char* name;
    std::function<void(RenderDevice&, RenderDevice::TextureHandle picture)> draw;
    // Reads the target the calls leave current (its alpha counts) rather than the screen.
    bool readsTarget = false;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

void blendModes(RenderDevice& device, RenderDevice::TextureHandle picture) {
    device.clear(Color4B(40, 50, 60, 255));
    device.fillRect(10, 10, 40, 30, Color4B(200, 200, 0, 100), BlendMode::normal);
    device.fillRect(30, 20, 40, 30, Color4B(0, 120, 200, 150), BlendMode::additive);
    translucentTriangle(device, BlendMode::additive);
    quad(device, picture, BlendMode::normal, 8, 4, 40, 28, Color4B(255, 255, 255, 255));
    quad(device, picture, BlendMode::additive, 48, 30, 80, 54, Color4B(255, 128, 64, 180));
}

void clipping(RenderDevice& device, RenderDevice::TextureHandle picture) {
    device.clear(Color4B(0, 0, 0, 255));
    const PixelRect left{0, 0, 30, 64};
    device.setClip(&left);
    device.fillRect(0, 0, 96, 64, Color4B(250, 0, 0, 255), BlendMode::normal);
    const PixelRect band{20, 10, 50, 20};
    device.setClip(&band);
    translucentTriangle(device, BlendMode::normal);
    quad(device, picture, BlendMode::normal, 10, 5, 42, 29, Color4B(255, 255, 255, 255));
    const PixelRect bottomRight{80, 50, 40, 40};  // reaching past the screen's corner
    device.setClip(&bottomRight);
    device.fillRect(0, 0, 96, 64, Color4B(0, 250, 0, 255), BlendMode::normal);
    const PixelRect empty{40, 40, 0, 10};
    device.setClip(&empty);
    device.fillRect(0, 0, 96, 64, Color4B(255, 255, 255, 255), BlendMode::normal);
    device.setClip(nullptr);
    device.fillRect(60, 2, 30, 6, Color4B(0, 0, 255, 255), BlendMode::normal);
}

void clearIgnoresTheClip(RenderDevice& device, RenderDevice::TextureHandle) {
    device.clear(Color4B(0, 0, 0, 255));
    const PixelRect corner{0, 0, 10, 10};
    device.setClip(&corner);
    device.clear(Color4B(30, 160, 90, 255));
    device.fillRect(0, 0, 96, 64, Color4B(250, 250, 250, 255), BlendMode::normal);
    device.setClip(nullptr);
}

// A target starts opaque black as the fade's does, is drawn into with translucent pictures
// and laid over the screen at half strength: its alpha, composed again, decides the blend.
void fadeThroughATarget(RenderDevice& device, RenderDevice::TextureHandle picture) {
    device.clear(Color4B(200, 180, 40, 255));
    const RenderDevice::TextureHandle target = device.createTargetTexture(96, 64);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(device.setTarget(target));
    device.clear(Color4B(0, 0, 0, 255));
    const PixelRect inner{4, 4, 88, 56};
    device.setClip(&inner);
    quad(device, picture, BlendMode::normal, 2, 2, 34, 26, Color4B(255, 255, 255, 255));
    translucentTriangle(device, BlendMode::normal);
    device.fillRect(50, 30, 40, 30, Color4B(255, 255, 255, 60), BlendMode::additive);
    device.setClip(nullptr);
    ASSERT_TRUE(device.setTarget(0));
    quad(device, target, BlendMode::normal, 0, 0, 96, 64, Color4B(255, 255, 255, 128));
    device.destroyTexture(target);
}

// A target cleared transparent and drawn into with translucent colour: what it holds,
// alpha included, read from the target itself.
void translucentTarget(RenderDevice& device, RenderDevice::TextureHandle picture) {
    const RenderDevice::TextureHandle target = device.createTargetTexture(96, 64);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(device.setTarget(target));
    device.clear(Color4B(0, 0, 0, 0));
    device.fillRect(10, 10, 50, 40, Color4B(250, 100, 0, 128), BlendMode::normal);
    quad(device, picture, BlendMode::normal, 30, 20, 62, 44, Color4B(255, 255, 255, 200));
    device.fillRect(0, 0, 30, 64, Color4B(0, 200, 200, 90), BlendMode::additive);
    translucentTriangle(device, BlendMode::normal);
}

// A target smaller than the screen, drawn back where it belongs, twice.
void smallTarget(RenderDevice& device, RenderDevice::TextureHandle picture) {
    const RenderDevice::TextureHandle target = device.createTargetTexture(40, 30);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(device.setTarget(target));
    device.clear(Color4B(0, 0, 0, 255));
    quad(device, picture, BlendMode::normal, 4, 3, 36, 27, Color4B(255, 255, 255, 255));
    device.fillRect(4, 4, 8, 4, Color4B(255, 255, 255, 255), BlendMode::normal);
    ASSERT_TRUE(device.setTarget(0));
    device.clear(Color4B(20, 20, 20, 255));
    quad(device, target, BlendMode::normal, 0, 0, 40, 30, Color4B(255, 255, 255, 255));
    quad(device, target, BlendMode::normal, 50, 30, 90, 60, Color4B(255, 255, 255, 100));
}

// More corners in one call than 16-bit indices reach: a strip of small quads, every one drawn.
void longTriangleList(RenderDevice& device, RenderDevice::TextureHandle) {
    device.clear(Color4B(0, 0, 0, 255));
    std::vector<DeviceVertex> vertices;
    std::vector<int> indices;
    constexpr int quads = 20000;  // 80,000 vertices
    for (int i = 0; i < quads; ++i) {
        const auto x = static_cast<float>(i % 96);
        const auto y = static_cast<float>(i / 96 % 64);
        const Color4B color(static_cast<std::uint8_t>(i % 251), static_cast<std::uint8_t>(i / 80),
                            200, 255);
        const int first = static_cast<int>(vertices.size());
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) {
            vertices.push_back({x + dx, y + dy, color, 0.0f, 0.0f});
        }
        for (int corner : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(first + corner);
        }
    }
    device.drawTriangles(0, BlendMode::normal, vertices.data(), static_cast<int>(vertices.size()),
                         indices.data(), static_cast<int>(indices.size()));
}

class Gles2DeviceCalls : public testing::TestWithParam<DeviceCase> {
  protected:
    void SetUp() override {
        setLogEcho(false);
        software_ = createSdlHeadlessBackend(screenWidth, screenHeight);
        ASSERT_TRUE(software_) << "SDL's software renderer does not start";
        gles2_ = OffscreenGles2Device::create(screenWidth, screenHeight);
        ASSERT_TRUE(gles2_) << "the GLES2 device does not start on EGL:\n" << recordedLog();
    }

    static std::string recordedLog() {
        std::string text;
        for (const std::string& line : takeRecordedLog()) {
            text += line + "\n";
        }
        return text;
    }

    Image drawOn(RenderDevice& device) {
        const RenderDevice::TextureHandle picture = device.createTexture(twoHalves());
        EXPECT_NE(picture, 0u);
        GetParam().draw(device, picture);
        Image out;
        EXPECT_TRUE(device.readPixels(out));
        return out;
    }

    std::unique_ptr<Backend> software_;
    std::unique_ptr<OffscreenGles2Device> gles2_;
};

TEST_P(Gles2DeviceCalls, GiveTheSoftwareDevicesPicture) {
    const Image expected = drawOn(*software_->render);
    const Image actual = drawOn(*gles2_);
    const enginetest::PictureMatch match =
        enginetest::matchPictures(expected, actual, channelTolerance, GetParam().readsTarget);
    // Every triangle here has its corners on whole pixels, so no edge may move either.
    EXPECT_TRUE(match.sameSize && match.offPixels == 0)
        << match << "\n"
        << enginetest::keepPicturesForLooking(std::string("device-") + GetParam().name, expected,
                                              actual);
}

const DeviceCase deviceCases[] = {
    {"BlendModes", blendModes},
    {"Clipping", clipping},
    {"ClearIgnoresTheClip", clearIgnoresTheClip},
    {"FadeThroughATarget", fadeThroughATarget},
    {"TranslucentTarget", translucentTarget, true},
    {"SmallTarget", smallTarget},
    {"LongTriangleList", longTriangleList},
};

std::string deviceCaseName(const testing::TestParamInfo<DeviceCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Calls, Gles2DeviceCalls, testing::ValuesIn(deviceCases), deviceCaseName);

}  // namespace
