#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/nodes/Scene.h"

namespace enginetest {

// A running headless scene on the fixed 1/60 s frame clock. frame() is the number of frames
// stepped so far, so callbacks can note when they fire.
class FrameClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        session_ =
            std::make_unique<engine::HeadlessSession>(engine::HeadlessSession::Options{64, 64});
        ASSERT_TRUE(session_->isReady());
        engine::Director::getInstance()->setDesignResolutionSize(64, 64);
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        session_->stepFrame();
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene_.get());
        startFrame_ = engine::Director::getInstance()->getFrameCount();
    }
    void TearDown() override {
        scene_ = nullptr;
        session_.reset();
        engine::takeRecordedLog();
    }

    // Frames stepped since the scene started running.
    int frame() const {
        return static_cast<int>(engine::Director::getInstance()->getFrameCount() - startFrame_);
    }
    void step(int frames = 1) { session_->stepFrames(frames); }

    engine::HeadlessSession& session() { return *session_; }
    engine::Scene& scene() { return *scene_; }

  private:
    std::unique_ptr<engine::HeadlessSession> session_;
    engine::RefPtr<engine::Scene> scene_;
    std::uint64_t startFrame_ = 0;
};

}  // namespace enginetest
