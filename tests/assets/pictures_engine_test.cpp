// Every picture of the manifest loads through the engine's own caches, the way the scenes ask
// for it: atlas frames by name once their atlas is loaded, file pictures by file name.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/FileUtils.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "tools/atlas/Manifest.h"

namespace {

using reversi::atlas::Manifest;

class PicturesThroughTheEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        ASSERT_TRUE(session.isReady());
        engine::FileUtils::getInstance()->setSearchPaths({REVERSI_RESOURCES_DIR});
        std::string error;
        auto loaded = Manifest::load(
            std::string(REVERSI_ASSETS_SOURCE_DIR) + "/pictures/manifest.tsv", error);
        ASSERT_TRUE(loaded) << error;
        manifest = std::move(*loaded);
        engine::takeRecordedLog();
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames(); }

    engine::HeadlessSession session;
    Manifest manifest;
};

TEST_F(PicturesThroughTheEngine, EveryNameMakesASpriteOfItsManifestSize) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& atlas : manifest.atlases()) {
        ASSERT_TRUE(frames->addSpriteFramesWithFile(atlas)) << atlas;
    }
    for (const auto& entry : manifest.entries()) {
        SCOPED_TRACE(entry.name);
        auto sprite = entry.isFile() ? engine::Sprite::create(entry.name)
                                     : engine::Sprite::createWithSpriteFrameName(entry.name);
        ASSERT_TRUE(sprite) << "does not load from " << entry.destination;
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, static_cast<float>(entry.widthPoints));
        EXPECT_FLOAT_EQ(sprite->getContentSize().height, static_cast<float>(entry.heightPoints));
    }
    EXPECT_TRUE(engine::takeRecordedLog().empty()) << "loading the pictures logged a complaint";
}

}  // namespace
