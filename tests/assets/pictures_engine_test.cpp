// Every picture of the manifest loads through the engine's own caches, the way the scenes ask
// for it: atlas frames by name once their atlas is loaded, file pictures by file name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/resources/AtlasIndex.h"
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

// The browser reads each atlas's JSON copy, the desktop its property list: both give the same
// texture, size, scale and every frame's rectangle, and the same frames in the cache.
TEST_F(PicturesThroughTheEngine, EveryAtlasReadsTheSameFromItsPlistAndItsJsonCopy) {
    using engine::AtlasIndex;
    using Rectangle = std::tuple<double, double, double, double>;
    auto* files = engine::FileUtils::getInstance();
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& atlas : manifest.atlases()) {
        SCOPED_TRACE(atlas);
        const std::string jsonName = AtlasIndex::jsonNameFor(atlas);
        const auto plistText = engine::FileUtils::readFile(files->fullPathForFilename(atlas));
        const auto jsonText = engine::FileUtils::readFile(files->fullPathForFilename(jsonName));
        ASSERT_TRUE(plistText && jsonText) << "both indexes are built";
        std::string problem;
        const auto fromPlist = AtlasIndex::fromPlist(*plistText, problem);
        const auto fromJson = AtlasIndex::fromJson(*jsonText, problem);
        ASSERT_TRUE(fromPlist && fromJson) << problem;
        EXPECT_EQ(fromJson->texture, fromPlist->texture);
        EXPECT_EQ(fromJson->width, fromPlist->width);
        EXPECT_EQ(fromJson->height, fromPlist->height);
        EXPECT_EQ(fromJson->scale, fromPlist->scale);
        ASSERT_TRUE(fromPlist->frames && fromJson->frames);
        const auto rectangles = [](const AtlasIndex& index) {
            std::map<std::string, Rectangle> byName;
            for (const AtlasIndex::Frame& frame : *index.frames) {
                byName[frame.name] = {frame.x.value_or(-1), frame.y.value_or(-1),
                                      frame.w.value_or(-1), frame.h.value_or(-1)};
            }
            return byName;
        };
        EXPECT_EQ(rectangles(*fromJson), rectangles(*fromPlist));
        EXPECT_EQ(fromJson->frames->size(), manifest.entriesFor(atlas).size());

        std::map<std::string, std::tuple<engine::Rect, engine::Size>> loaded[2];
        int reading = 0;
        for (const std::string& name : {atlas, jsonName}) {
            ASSERT_TRUE(cache->addSpriteFramesWithFile(name)) << name;
            for (const auto* entry : manifest.entriesFor(atlas)) {
                auto frame = cache->getSpriteFrameByName(entry->name);
                ASSERT_TRUE(frame) << name << ": " << entry->name;
                loaded[reading][entry->name] = {frame->getRectInPixels(), frame->getOriginalSize()};
            }
            cache->removeSpriteFramesFromFile(name);
            ++reading;
        }
        EXPECT_EQ(loaded[1], loaded[0]);
    }
    EXPECT_TRUE(engine::takeRecordedLog().empty()) << "reading the atlases logged a complaint";
}

}  // namespace
