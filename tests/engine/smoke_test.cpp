/*
 * Draws a red square on a blue layer in a headless session and reads two pixels back, as a quick
 * sign that session, Director, textures and capture work together. The session comes first, and
 * the design size equals the output size, so positions are whole pixels.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;

TEST(HeadlessSmoke, DrawsAColourLayerAndASprite) {
    HeadlessSession session({100, 200});
    ASSERT_TRUE(session.isReady());
    Director::getInstance()->setDesignResolutionSize(100, 200);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto sprite = Sprite::createWithTexture(
        Texture2D::createWithImage(enginetest::solidImage(10, 10, Color4B(255, 0, 0, 255))));
    ASSERT_TRUE(sprite);
    sprite->setPosition(50, 150);
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    session.stepFrame();
    Image frame = session.captureFrame();
    ASSERT_EQ(frame.width, 100);
    // Far from the sprite, so only the layer shows here.
    EXPECT_EQ(frame.pixel(10, 190), Color4B(0, 0, 255, 255));
    // Design y 150 is 50 pixels from the top.
    EXPECT_EQ(frame.pixel(50, 50), Color4B(255, 0, 0, 255));
}
