/*
 * Draws one small scene in a headless 96 by 96 session and compares the captured frame with a
 * stored PNG. The scene is built once the session is ready, run through the Director and drawn by
 * a single stepped frame before the capture. Colour differences are added up with some tolerance;
 * then a few pixels are checked against colours that follow from the scene itself, so a wrongly
 * recorded reference can still be caught.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/runtime/Director.h"
#include "engine/nodes/DrawNode.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/resources/ImageCodec.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;

namespace {

// A soft white disc with a dark rim, on transparent.
Image discPicture(int size) {
    Image image(size, size);
    const float radius = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - radius;
            float dy = static_cast<float>(y) + 0.5f - radius;
            float d = std::sqrt(dx * dx + dy * dy);
            // The rim fades over the last unit of radius, measured from pixel centres. With size
            // 24, pixel (0, 12) has d of about 11.51, so coverage is 0.49 and alpha 124; the
            // clamps hold the corners at 0 and the inside at 1.
            float coverage = std::fmin(1.0f, std::fmax(0.0f, radius - d));
            auto shade = static_cast<std::uint8_t>(d < radius * 0.7f ? 255 : 90);
            image.setPixel(
                x, y, Color4B(shade, shade, shade, static_cast<std::uint8_t>(coverage * 255.0f)));
        }
    }
    return image;
}

// Every kind of drawing at once: colour layer, rotated, scaled, tinted and faded sprite,
// additive light, flipped sprite, and primitives.
RefPtr<Scene> smallScene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 90, 40, 255)));
    RefPtr<LayerColor> band = LayerColor::create(Color4B(200, 180, 60, 255), 96, 20);
    band->setPosition(0, 10);
    band->setOpacity(160);
    scene->addChild(band);

    RefPtr<Texture2D> disc = Texture2D::createWithImage(discPicture(24));
    RefPtr<Sprite> tinted = Sprite::createWithTexture(disc);
    tinted->setPosition(30, 60);
    tinted->setScale(1.5f, 1.0f);
    tinted->setRotation(30.0f);
    tinted->setColor({255, 120, 120});
    tinted->setOpacity(200);
    scene->addChild(tinted, 1);

    RefPtr<Sprite> light = Sprite::createWithTexture(disc);
    light->setBlendMode(BlendMode::additive);
    light->setPosition(40, 55);
    light->setColor({60, 60, 255});
    scene->addChild(light, 2);

    Image arrow(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Columns 0 to 3 are yellow. The black part ends at column 7 in row 0 and at column 14
            // in row 7, so the picture has no symmetry that could hide a missed flip.
            arrow.setPixel(
                x, y, x < 4 ? Color4B(255, 255, 0, 255) : Color4B(0, 0, 0, x < 8 + y ? 255 : 0));
        }
    }
    RefPtr<Sprite> flipped = Sprite::createWithTexture(Texture2D::createWithImage(arrow));
    flipped->setFlippedX(true);
    flipped->setAnchorPoint({0, 0});
    flipped->setPosition(70, 80);
    scene->addChild(flipped);

    RefPtr<DrawNode> shapes = DrawNode::create();
    shapes->setPosition(50, 0);
    shapes->drawLine({0, 40}, {40, 48}, Color4B(255, 255, 255, 255), 2.0f);
    shapes->drawRect({4, 4}, {20, 16}, Color4B(0, 0, 0, 255));
    shapes->drawSolidRect({24, 4}, {36, 16}, Color4B(255, 0, 0, 128));
    shapes->drawCircle({30, 30}, 8, 0.5235988f, 16, false, Color4B(0, 0, 255, 255));
    shapes->drawSolidCircle({12, 30}, 7, 0.5235988f, 16, Color4B(0, 0, 0, 255));
    shapes->drawPoint({40, 4}, 3, Color4B(255, 255, 255, 255));
    scene->addChild(shapes, 3);
    return scene;
}

TEST(Screenshot, SmallSceneMatchesTheReferencePicture) {
    setLogEcho(false);
    HeadlessSession session({96, 96});
    ASSERT_TRUE(session.isReady());
    Director::getInstance()->setDesignResolutionSize(96, 96);
    Director::getInstance()->runWithScene(smallScene());
    session.stepFrame();
    Image frame = session.captureFrame();

    const std::string reference = std::string(REVERSI_ENGINE_TEST_DATA) + "/small_scene.png";
    // Setting the variable to any value, even an empty one, rewrites the reference from this
    // frame. The comparison below then reads the same file back, so only the fixed pixel checks at
    // the end still judge the drawing.
    if (std::getenv("REVERSI_UPDATE_REFERENCES") != nullptr) {
        std::string error;
        ASSERT_TRUE(Engine::imageCodec()->savePng(frame, reference, error)) << error;
    }
    Image expected;
    std::string error;
    ASSERT_TRUE(Engine::imageCodec()->load(reference, expected, error)) << error;
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    // Renderers may round a pixel differently along the edges; the picture must agree.
    long total = 0;
    int far = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Color4B a = frame.pixel(x, y);
            Color4B b = expected.pixel(x, y);
            // Alpha is left out. A pixel counts as far when its three differences add up to more
            // than 48, so 16 in each channel still passes.
            int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            total += d;
            far += d > 48 ? 1 : 0;
        }
    }
    const double pixels = frame.width * frame.height;
    // For 9216 pixels the total must stay under 13824, and at most 91 pixels may be far.
    EXPECT_LT(static_cast<double>(total) / pixels, 1.5);
    EXPECT_LT(far, static_cast<int>(pixels * 0.01));

    // And it shows what was asked for, not just what was recorded.
    EXPECT_EQ(frame.pixel(2, 2), Color4B(30, 90, 40, 255)) << "background";
    // Picture rows count down from the top while design y counts up, so design y 55 is row 41.
    Color4B lit = frame.pixel(40, 96 - 55);
    EXPECT_GT(lit.b, 200) << "additive blue light";
    Color4B blend = frame.pixel(50 + 30, 96 - 10);
    // Red at alpha 128 over the background colour: 255 x 128/255 + 30 x 127/255 is about 143,
    // while 90 and 40 shrink to 45 and 20.
    EXPECT_NEAR(blend.r, 143, 3) << "half-transparent red on the band";
    EXPECT_NEAR(blend.g, 45, 3);
    EXPECT_NEAR(blend.b, 20, 3);
    // Flipped, the yellow columns land 12 to 15 pixels right of the sprite's left edge at 70, so x
    // 84 falls among them.
    Color4B arrowTip = frame.pixel(70 + 14, 96 - 84);
    EXPECT_EQ(arrowTip, Color4B(255, 255, 0, 255)) << "flipped: the yellow end is on the right";
}

}  // namespace
