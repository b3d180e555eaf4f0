// What the GLES2 device promises beyond its pictures: handles, limits, reading the screen top
// down, gathering pictures into few draws, and refusing what it cannot make.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/backend/gles2/OffscreenGles2Device.h"
#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessSession.h"
#include "tests/engine/gles2/support/Gles2Sessions.h"

using namespace engine;

namespace {

// Gives each test a fresh device with a 40 × 30 screen. A failed start is fatal in SetUp, so the
// test bodies may use the device without checking it.
class Gles2DevicePromises : public testing::Test {
  protected:
    void SetUp() override {
        setLogEcho(false);
        device_ = OffscreenGles2Device::create(40, 30);
        ASSERT_TRUE(device_) << "the GLES2 device does not start on EGL";
        // Empties the log of anything written during the start, so that a test can count just the
        // lines its own calls cause.
        takeRecordedLog();
    }
    std::unique_ptr<OffscreenGles2Device> device_;
};

// GL itself reads rows from the bottom up, so the device has to turn the picture over. Red fills
// rows 0 to 2 and green the bottom left corner; a picture left upside down would show blue at (20,
// 0). Row 3 and column 5 are the first pixels past each rectangle.
TEST_F(Gles2DevicePromises, ReadsTheScreenAndTargetsTopRowFirst) {
    for (bool intoTarget : {false, true}) {
        SCOPED_TRACE(intoTarget ? "target" : "screen");
        // Handle 0 stands for the screen, so one body serves both rounds.
        const RenderDevice::TextureHandle target =
            intoTarget ? device_->createTargetTexture(40, 30) : 0;
        ASSERT_TRUE(device_->setTarget(target));
        device_->clear(Color4B(0, 0, 255, 255));
        device_->fillRect(0, 0, 40, 3, Color4B(255, 0, 0, 255), BlendMode::normal);
        device_->fillRect(0, 27, 5, 3, Color4B(0, 255, 0, 255), BlendMode::normal);
        Image picture;
        ASSERT_TRUE(device_->readPixels(picture));
        ASSERT_EQ(picture.width, 40);
        ASSERT_EQ(picture.height, 30);
        EXPECT_EQ(picture.pixel(20, 0), Color4B(255, 0, 0, 255));
        EXPECT_EQ(picture.pixel(20, 2), Color4B(255, 0, 0, 255));
        EXPECT_EQ(picture.pixel(20, 3), Color4B(0, 0, 255, 255));
        EXPECT_EQ(picture.pixel(0, 29), Color4B(0, 255, 0, 255));
        EXPECT_EQ(picture.pixel(5, 29), Color4B(0, 0, 255, 255));
        ASSERT_TRUE(device_->setTarget(0));
        device_->destroyTexture(target);
    }
}

TEST_F(Gles2DevicePromises, NeverGivesAHandleTwice) {
    std::set<RenderDevice::TextureHandle> seen;
    // GL may hand out a freed texture name again, so destroying both textures in each round
    // invites reuse. The device's own handles must still differ, 8 in all across both kinds, or an
    // old handle could come to mean a newer texture.
    for (int round = 0; round < 4; ++round) {
        const RenderDevice::TextureHandle texture = device_->createTexture(Image(3, 2));
        const RenderDevice::TextureHandle target = device_->createTargetTexture(8, 8);
        ASSERT_NE(texture, 0u);
        ASSERT_NE(target, 0u);
        EXPECT_TRUE(seen.insert(texture).second);
        EXPECT_TRUE(seen.insert(target).second);
        device_->destroyTexture(texture);
        device_->destroyTexture(target);
    }
}

TEST_F(Gles2DevicePromises, DestroyingTheCurrentTargetDrawsOnTheScreenAgain) {
    const RenderDevice::TextureHandle target = device_->createTargetTexture(10, 10);
    ASSERT_TRUE(device_->setTarget(target));
    device_->destroyTexture(target);
    // The dead handle is refused and the screen stays current, as the clear that follows shows:
    // the picture read back is 40 wide, not 10, and its far corner lies outside where the target
    // reached.
    EXPECT_FALSE(device_->setTarget(target));
    device_->clear(Color4B(9, 8, 7, 255));
    Image screen;
    ASSERT_TRUE(device_->readPixels(screen));
    EXPECT_EQ(screen.width, 40);
    EXPECT_EQ(screen.pixel(39, 29), Color4B(9, 8, 7, 255));
}

TEST_F(Gles2DevicePromises, RefusesPicturesOverTheLimitGlSets) {
    // One pixel too many is enough, in width for the target and in height for the picture.
    const int side = device_->maxTextureSide();
    ASSERT_GE(side, 2048);  // every GLES2 device takes at least this much on a phone's screen
    EXPECT_EQ(device_->createTargetTexture(side + 1, 4), 0u);
    EXPECT_EQ(device_->createTexture(Image(4, side + 1)), 0u);
    // Each of the two refusals writes one line. Taking the log also empties it, and the refusals
    // below are checked by their results alone.
    EXPECT_EQ(takeRecordedLog().size(), 2u);
    EXPECT_EQ(device_->createTexture(Image()), 0u);
    EXPECT_EQ(device_->createTargetTexture(0, 5), 0u);
    EXPECT_FALSE(device_->setTarget(12345));
}

TEST_F(Gles2DevicePromises, IgnoresTrianglesThatPointOutsideTheirVertices) {
    device_->clear(Color4B(0, 0, 0, 255));
    const DeviceVertex corners[3] = {{0, 0, Color4B(), 0, 0},
                                     {40, 0, Color4B(), 0, 0},
                                     {0, 30, Color4B(), 0, 0}};
    // Three corners allow indices 0 to 2, so 3 is one past the end. GL leaves such a read
    // undefined, so the device has to check the indices before it passes them on.
    const int outside[3] = {0, 1, 3};
    device_->drawTriangles(0, BlendMode::normal, corners, 3, outside, 3);
    device_->drawTriangles(77, BlendMode::normal, corners, 3, outside, 3);  // no such texture
    Image screen;
    ASSERT_TRUE(device_->readPixels(screen));
    EXPECT_EQ(screen.pixel(2, 2), Color4B(0, 0, 0, 255));
}

// Two hundred sprites of one picture with one blending are one draw, whatever their places;
// a second picture between them starts another.
TEST(Gles2Batching, DrawsSpritesOfOnePictureTogether) {
    setLogEcho(false);
    std::string why;
    std::unique_ptr<HeadlessSession> session =
        enginetest::startSession(enginetest::FrameRenderer::gles2, 200, 300, why);
    ASSERT_TRUE(session) << why;
    Director::getInstance()->setDesignResolutionSize(200, 300);
    // The draws are counted on frames where nothing moves, so the scene must be drawn in full each
    // time.
    Director::getInstance()->setRedrawsOnlyChanges(false);
    RefPtr<Texture2D> one = Texture2D::createWithImage(Image(5, 5));
    RefPtr<Texture2D> other = Texture2D::createWithImage(Image(6, 6));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(10, 10, 10, 255)));
    for (int i = 0; i < 200; ++i) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(one);
        // Lays out 20 columns by 10 rows: sprite 45 goes to (50, 60). With a different turn for
        // each as well, the sprites can share a draw only if their corners are placed before the
        // call.
        sprite->setPosition(static_cast<float>(i % 20) * 10.0f, static_cast<float>(i / 20) * 30.0f);
        sprite->setRotation(static_cast<float>(i));
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    // The first frame stays out of the count, so work done once at the start does not blur it.
    session->stepFrame();
    // The cast to a reference throws if the session runs on another kind of device, so the test
    // cannot count the wrong one.
    auto& device = dynamic_cast<OffscreenGles2Device&>(*Engine::renderDevice()).gles2();
    // The device's counter keeps running, so one frame's share is the difference across a single
    // step.
    auto drawsOfAFrame = [&] {
        const std::uint64_t before = device.drawCalls();
        session->stepFrame();
        return device.drawCalls() - before;
    };
    // The background, the sprites, and the kept frame copied to the screen.
    EXPECT_EQ(drawsOfAFrame(), 3u);
    // Children are drawn in order, so the three sprites after this one cannot join the first 200
    // without slipping beneath it.
    scene->addChild(Sprite::createWithTexture(other));
    for (int i = 0; i < 3; ++i) {
        scene->addChild(Sprite::createWithTexture(one));
    }
    // Background, 200 sprites, the other picture, the last three sprites and the copy to the
    // screen.
    EXPECT_EQ(drawsOfAFrame(), 5u);
}

}  // namespace
