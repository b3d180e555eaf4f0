#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/resources/Image.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"

// A running scene on the headless loop (640 x 1136 design points, 60 frames a second) with a
// few plain pictures registered as frames, for the widgets to be put on and touched.
class WidgetStage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.isReady());
        director().setDesignResolutionSize(640, 1136);
        addFrame("button.png", 100, 60, {200, 40, 40, 255});
        addFrame("button_lit.png", 100, 60, {40, 40, 200, 255});
        addFrame("wide.png", 140, 30, {40, 200, 40, 255});
        scene = engine::Scene::create();
        director().runWithScene(scene);
        session.stepFrame();
        engine::takeRecordedLog();
    }

    void TearDown() override { engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames(); }

    static engine::Director& director() { return *engine::Director::getInstance(); }

    // A plain picture of one colour, registered as a frame of that name.
    static void addFrame(const std::string& name, int width, int height, engine::Color4B colour) {
        engine::Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setPixel(x, y, colour);
            }
        }
        engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image);
        ASSERT_TRUE(texture);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, name), name);
    }

    // Touch events, each delivered with one frame.
    void down(engine::Vec2 point) {
        session.touchDown(point);
        session.stepFrame();
    }
    void move(engine::Vec2 point) {
        session.touchMove(point);
        session.stepFrame();
    }
    void up(engine::Vec2 point) {
        session.touchUp(point);
        session.stepFrame();
    }
    void cancel() {
        session.touchCancel();
        session.stepFrame();
    }

    engine::HeadlessSession session;
    engine::RefPtr<engine::Scene> scene;
};
