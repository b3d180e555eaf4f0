// Every picture of the manifest loads through the engine's own caches, the way the scenes ask
// for it: atlas frames by name once their atlas is loaded, file pictures by file name; in
// every picture set, at the same size in design points.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/resources/AtlasIndex.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PictureSets.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/SpriteFrameCache.h"
#include "tools/atlas/Manifest.h"

namespace {

using reversi::atlas::Manifest;

// Loads the manifest's pictures through the engine once for each picture set and compares what the
// caches return with the manifest and between the two atlas index formats. SetUp points the file
// search at the resources and chooses the set before anything is loaded, because the set decides
// which files the names lead to. The tests share the global frame cache, so TearDown empties it
// for the next one. Each test ends by expecting an empty log, which makes a complaint a failure
// even when the picture still loaded.
class PicturesThroughTheEngine : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        engine::setLogEcho(false);
        ASSERT_TRUE(session.isReady());
        engine::FileUtils::getInstance()->setSearchPaths({REVERSI_RESOURCES_DIR});
        // The parameter is the set's scale. The check that follows stops the test if another set
        // was chosen, since the pixel sizes expected later are worked out from the parameter.
        engine::PictureSets::choose(static_cast<float>(GetParam()), 0);
        ASSERT_EQ(engine::PictureSets::chosen(), GetParam());
        std::string error;
        auto loaded = Manifest::load(
            std::string(REVERSI_ASSETS_SOURCE_DIR) + "/pictures/manifest.tsv", error);
        ASSERT_TRUE(loaded) << error;
        manifest = std::move(*loaded);
        // Throws away what the setup logged, so the empty-log checks at the end of the tests see
        // only messages from their own loading.
        engine::takeRecordedLog();
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance()->removeAllSpriteFrames(); }

    // As a member it is built before SetUp and destroyed after TearDown, so the frame cache is
    // emptied while the session still exists.
    engine::HeadlessSession session;
    Manifest manifest;
};

TEST_P(PicturesThroughTheEngine, EveryNameMakesASpriteOfItsManifestSize) {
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
        // Drawn at the set's resolution: as many pixels a point as the set says.
        const auto& frame = sprite->getSpriteFrame();
        ASSERT_TRUE(frame);
        // In set 3 a picture listed as 76 points wide must have a frame 228 pixels wide, while the
        // sprite's content size above stays 76.
        EXPECT_FLOAT_EQ(frame->getRectInPixels().size.width,
                        static_cast<float>(entry.widthPoints * GetParam()));
    }
    EXPECT_TRUE(engine::takeRecordedLog().empty()) << "loading the pictures logged a complaint";
}

// The browser reads each atlas's JSON copy, the desktop its property list: both give the same
// texture, size, scale and every frame's rectangle, and the same frames in the cache.
TEST_P(PicturesThroughTheEngine, EveryAtlasReadsTheSameFromItsPlistAndItsJsonCopy) {
    using engine::AtlasIndex;
    using Rectangle = std::tuple<double, double, double, double, std::string>;
    // AtlasIndex parses text, so the two index files are found in the chosen set and read directly
    // here; further down the cache is given the plain names instead.
    const auto inSet = [](const std::string& name) { return engine::PictureSets::find(name).path; };
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& atlas : manifest.atlases()) {
        SCOPED_TRACE(atlas);
        const std::string jsonName = AtlasIndex::jsonNameFor(atlas);
        const auto plistText = engine::FileUtils::readFile(inSet(atlas));
        const auto jsonText = engine::FileUtils::readFile(inSet(jsonName));
        ASSERT_TRUE(plistText && jsonText) << "both indexes are built";
        std::string problem;
        const auto fromPlist = AtlasIndex::fromPlist(*plistText, problem);
        const auto fromJson = AtlasIndex::fromJson(*jsonText, problem);
        ASSERT_TRUE(fromPlist && fromJson) << problem;
        EXPECT_EQ(fromJson->texture, fromPlist->texture);
        EXPECT_EQ(fromJson->width, fromPlist->width);
        EXPECT_EQ(fromJson->height, fromPlist->height);
        EXPECT_EQ(fromJson->scale, fromPlist->scale);
        // Checked before rectangles() is called, because it dereferences frames without looking.
        ASSERT_TRUE(fromPlist->frames && fromJson->frames);
        // Keyed by name, so the order of frames in the two formats does not matter. A missing
        // coordinate becomes -1, so a value left out of one index shows up as a difference from a
        // real position in the other.
        const auto rectangles = [](const AtlasIndex& index) {
            std::map<std::string, Rectangle> byName;
            for (const AtlasIndex::Frame& frame : *index.frames) {
                byName[frame.name] = {frame.x.value_or(-1), frame.y.value_or(-1),
                                      frame.w.value_or(-1), frame.h.value_or(-1),
                                      frame.texture.value_or("")};
            }
            return byName;
        };
        EXPECT_EQ(rectangles(*fromJson), rectangles(*fromPlist));
        // Counted on the frame list itself, because the map above would fold two frames of the
        // same name into one.
        EXPECT_EQ(fromJson->frames->size(), manifest.entriesFor(atlas).size());

        // loaded[0] collects what the cache gives after reading the property list, loaded[1] after
        // the JSON copy.
        std::map<std::string, std::tuple<engine::Rect, engine::Size, std::string>> loaded[2];
        int reading = 0;
        for (const std::string& name : {atlas, jsonName}) {
            ASSERT_TRUE(cache->addSpriteFramesWithFile(name)) << name;
            for (const auto* entry : manifest.entriesFor(atlas)) {
                auto frame = cache->getSpriteFrameByName(entry->name);
                ASSERT_TRUE(frame) << name << ": " << entry->name;
                loaded[reading][entry->name] = {frame->getRectInPixels(), frame->getOriginalSize(),
                                                frame->getTexture()->getSourcePath()};
            }
            // The first reading's frames must leave the cache before the JSON copy is added;
            // otherwise the lookups could return the old frames and the comparison would prove
            // nothing.
            cache->removeSpriteFramesFromFile(name);
            ++reading;
        }
        EXPECT_EQ(loaded[1], loaded[0]);
    }
    EXPECT_TRUE(engine::takeRecordedLog().empty()) << "reading the atlases logged a complaint";
}

// Gives names such as Set2x; GoogleTest accepts only letters, digits and underscores in them.
std::string setName(const testing::TestParamInfo<int>& set) {
    return "Set" + std::to_string(set.param) + "x";
}

INSTANTIATE_TEST_SUITE_P(PictureSets, PicturesThroughTheEngine, testing::Values(1, 2, 3),
                         setName);

}  // namespace
