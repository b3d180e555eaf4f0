/*
 * Checks how pictures, atlas indexes, font maps and labels load from disk and what a loaded one
 * looks like once drawn. The fixture's tests write small files into a temporary folder, load them
 * by name through the engine's shared caches, then judge the result by sizes, by the centre pixel
 * of a headless frame, or by what the log recorded. An atlas index yields named frames in the
 * sprite frame cache, those frames point at textures held by the texture cache, and sprites draw
 * them. Because the caches and the log are shared state, tests release what they hold and take the
 * log between steps, so that one check cannot answer for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/FontMap.h"
#include "engine/resources/PictureSets.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/HeadlessSession.h"
#include "tests/engine/support/EngineTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The label and font map tests copy this file into their own folder. It must exist on the machine
// that runs them: without it fs::copy_file throws and those tests fail before their first check.
const char* const interRegular = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";

// The texture name and the frames are pasted in without escaping, which lets the malformed cases
// slip in a NUL byte or an entity such as "&#0;". The default size matches the 64 x 32 picture
// written in SetUp, so an index that describes another picture has to pass its own.
std::string atlasPlist(const std::string& texture, const std::string& frames, int width = 64,
                       int height = 32) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>metadata</key><dict>
  <key>texture</key><string>)" +
           texture + R"(</string>
  <key>width</key><integer>)" +
           std::to_string(width) + R"(</integer>
  <key>height</key><integer>)" +
           std::to_string(height) + R"(</integer>
  <key>scale</key><real>1.0</real>
</dict>
<key>frames</key><dict>)" +
           frames + R"(</dict>
</dict></plist>
)";
}

// The text ends in "</dict>" with nothing after it. frameOn depends on that ending when it reopens
// the entry to add a key.
std::string frame(const std::string& name, int x, int y, int w, int h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) +
           "</integer><key>w</key><integer>" + std::to_string(w) +
           "</integer><key>h</key><integer>" + std::to_string(h) + "</integer></dict>";
}

// A frame that lies on another texture of its atlas than the first.
std::string frameOn(const std::string& texture, const std::string& name, int x, int y, int w,
                    int h) {
    std::string text = frame(name, x, y, w, h);
    // The 7 characters cut off are the closing "</dict>". The texture key goes in where they stood
    // and the tag is put back, so the key lands inside the frame's own dictionary.
    return text.substr(0, text.size() - 7) + "<key>texture</key><string>" + texture +
           "</string></dict>";
}

// The same index as the atlas tool's JSON copy writes it.
std::string atlasJson(const std::string& texture, const std::string& frames, int width = 64,
                      int height = 32) {
    // The last two braces close "frames" and then the root object. The texture name is not
    // escaped, so a caller can pass a JSON escape through to the file as it stands.
    return R"({"metadata": {"texture": ")" + texture + R"(", "width": )" + std::to_string(width) +
           R"(, "height": )" + std::to_string(height) + R"(, "scale": 1.0}, "frames": {)" + frames +
           "}}";
}

// No comma follows the entry, since JSON allows none after the last one. Callers that want several
// frames join them with ", " themselves.
std::string jsonFrame(const std::string& name, int x, int y, int w, int h) {
    return "\"" + name + "\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) + "}";
}

// A plain substring search, true as soon as one line contains the text and false for an empty log.
// The text looked for should therefore be distinctive, such as the name of the file under test.
bool logMentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Google Test builds a new fixture for each test, so the folder and the session start afresh,
// while the singletons have to be set up again in SetUp.
class Assets : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogEcho(false);
        // A fatal failure here ends SetUp and keeps the test body from running, so no test goes on
        // to use a session that did not start.
        ASSERT_TRUE(session.isReady());
        // The design size equals the size of the session's frame, so a point is a pixel: a node
        // placed at (32, 32) is looked for at pixel (32, 32).
        Director::getInstance()->setDesignResolutionSize(64, 64);
        // The temporary folder is the sole search path, so a plain name such as "test_atlas.png"
        // can only mean the file this test wrote.
        FileUtils::getInstance()->setSearchPaths({folder.path().string()});
        // The font map is a singleton. Without the reset, names read from an earlier test's
        // fonts.map, whose folder is gone, could still answer.
        FontMap::getInstance()->reset();
        // Left red, right blue: 64 × 32 pixels, two 32 × 32 frames.
        Image picture(64, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                picture.setPixel(x, y, x < 32 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255));
            }
        }
        ASSERT_TRUE(enginetest::writePng(picture, folder.file("test_atlas.png")));
        // Drops what the set-up itself logged, so that a test finds only lines it caused.
        takeRecordedLog();
    }
    void TearDown() override { takeRecordedLog(); }

    void writeAtlas(const std::string& name, const std::string& content) {
        enginetest::writeText(folder.file(name), content);
    }

    // The sprite alone in a running scene, at the centre of the 64 x 64 frame, one frame on.
    RefPtr<Sprite> showAtCentre(RefPtr<Sprite> sprite) {
        RefPtr<Scene> scene = Scene::create();
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        Director::getInstance()->runWithScene(scene);
        session.stepFrame();
        // Handed back so that a caller can pass a temporary and still hold the sprite afterwards.
        return sprite;
    }

    // Declared before the session and therefore destroyed after it: the files are still there
    // while the session shuts down.
    enginetest::TemporaryFolder folder;
    HeadlessSession session{HeadlessSession::Options{64, 64}};
};

TEST_F(Assets, AValidAtlasGivesFramesThatDrawTheirPartOfTheTexture) {
    writeAtlas("test_atlas.plist",
               atlasPlist("test_atlas.png",
                          frame("red.png", 0, 0, 32, 32) + frame("blue.png", 32, 0, 32, 32)));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    RefPtr<SpriteFrame> blue = cache->getSpriteFrameByName("blue.png");
    ASSERT_TRUE(blue);
    // The rectangle is the part of the texture in pixels, with x = 32 marking the blue half. A
    // frame that ignored its offset would show red below.
    EXPECT_EQ(blue->getRectInPixels(), Rect(32, 0, 32, 32));
    EXPECT_EQ(blue->getOriginalSize(), Size(32, 32));

    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("blue.png");
    ASSERT_TRUE(sprite);
    showAtCentre(sprite);
    // A 32 x 32 sprite centred at 32 spans 16 to 48 both ways, so this pixel lies well inside it
    // and no edge or background can mix in.
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(0, 0, 255, 255));
    sprite->setSpriteFrame("red.png");
    // No frame is stepped after the change, so this also requires captureFrame to draw the scene
    // as it stands now.
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(255, 0, 0, 255));
    EXPECT_TRUE(sprite->isFrameDisplayed("red.png"));

    cache->removeSpriteFramesFromFile("test_atlas.plist");
    EXPECT_FALSE(cache->hasSpriteFrame("red.png"));
    EXPECT_FALSE(cache->isAtlasLoaded("test_atlas.plist"));
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(255, 0, 0, 255))
        << "a sprite keeps the picture it shows";
}

TEST_F(Assets, ARemovedAtlasFreesItsTextureAndALaterLoadBringsBackTheSameOne) {
    writeAtlas("test_atlas.plist",
               atlasPlist("test_atlas.png",
                          frame("red.png", 0, 0, 32, 32) + frame("blue.png", 32, 0, 32, 32)));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = Director::getInstance()->getTextureCache();

    // Nothing holds the frames: the texture is forgotten with the atlas.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    cache->removeSpriteFramesFromFile("test_atlas.plist");
    // The texture is asked for by its plain file name, whereas the questions about reading ahead
    // in later tests take the full path.
    EXPECT_FALSE(textures->getTextureForKey("test_atlas.png"));

    // A kept frame (a flip animation that outlives its theme) keeps the object, not the pixels.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    // This reference is what separates the second round from the first: with a frame still held,
    // removing the atlas must leave the texture object alive and merely unload it.
    RefPtr<SpriteFrame> kept = cache->getSpriteFrameByName("red.png");
    cache->removeSpriteFramesFromFile("test_atlas.plist");
    ASSERT_TRUE(kept->getTexture());
    EXPECT_TRUE(kept->getTexture()->isUnloaded());

    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    // Compares the texture objects themselves, not their contents. If the reload made a new
    // object, the kept frame and the new frames would each hold a copy of the same picture.
    EXPECT_EQ(cache->getSpriteFrameByName("blue.png")->getTexture(), kept->getTexture())
        << "loading the atlas again must not make a second copy of its texture";
    EXPECT_FALSE(kept->getTexture()->isUnloaded());

    // Drawn after an unload, the kept frame shows its picture again.
    cache->removeSpriteFramesFromFile("test_atlas.plist");
    // Built from the kept frame and not by name, because removing the atlas has taken "red.png"
    // out of the cache.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(kept);
    ASSERT_TRUE(sprite);
    showAtCentre(sprite);
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(255, 0, 0, 255));
}

TEST_F(Assets, APictureReadAheadIsTheSamePictureAndABadOneIsStillReportedWhenWanted) {
    writeAtlas("test_atlas.plist", atlasPlist("test_atlas.png", frame("blue.png", 32, 0, 32, 32)));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = Director::getInstance()->getTextureCache();
    const std::string texturePath = folder.file("test_atlas.png");

    // The picture is named nowhere in this call, so the index has to be read for it. By the time
    // the call returns, the picture must already count as being read ahead.
    cache->prefetchSpriteFramesWithFile("test_atlas.plist");
    EXPECT_TRUE(textures->isPrefetching(texturePath));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    EXPECT_FALSE(textures->isPrefetching(texturePath)) << "taken by the atlas";
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("blue.png");
    ASSERT_TRUE(sprite);
    showAtCentre(sprite);
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(0, 0, 255, 255));

    enginetest::writeText(folder.file("broken.png"), "not a picture");
    textures->prefetchImage("broken.png");
    // A failed read ahead must not swallow the error: whoever asks for the picture still gets
    // null, and the log names the file.
    EXPECT_FALSE(textures->addImage("broken.png"));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "broken.png"));

    // Dropped with everything else while still being read: the reader is waited for.
    textures->removeAllTextures();
    textures->prefetchImage("test_atlas.png");
    // The texture was loaded by the atlas above. The clearing before this makes the request start
    // a new reading instead of finding the picture already there.
    EXPECT_TRUE(textures->isPrefetching(texturePath));
    textures->removeAllTextures();
    EXPECT_FALSE(textures->isPrefetching(texturePath));
}

TEST_F(Assets, PicturesReadAheadAreReadOneAtATimeInTheOrderAskedFor) {
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Three different colours, so the pixel drawn tells which file a texture came from and a
    // mix-up in the queue shows.
    const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255),
                               Color4B(0, 0, 255, 255)};
    std::vector<std::string> names;
    for (const Color4B colour : colours) {
        // The number is taken before the name is added, which gives solid_0.png, solid_1.png and
        // solid_2.png. The file is then written under names.back(), the name just added.
        names.push_back("solid_" + std::to_string(names.size()) + ".png");
        ASSERT_TRUE(
            enginetest::writePng(enginetest::solidImage(8, 8, colour), folder.file(names.back())));
    }
    // Adds the picture, which takes it out of the queue, and draws it. An 8 x 8 sprite centred at
    // 32 covers 28 to 36, enough for the centre pixel. The check inside is EXPECT because ASSERT
    // needs a function that returns nothing.
    auto pixelOf = [&](const std::string& name) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(textures->addImage(name));
        EXPECT_TRUE(sprite) << name;
        showAtCentre(sprite);
        return session.captureFrame().pixel(32, 32);
    };
    for (const std::string& name : names) {
        textures->prefetchImage(name);
    }
    // A decoded picture is as large as its texture: never two of them wait beside it.
    EXPECT_EQ(textures->picturesReadAhead(), 1u);
    for (const std::string& name : names) {
        // A picture waiting for its turn counts as being read ahead just like the one in hand: all
        // three answer true here while picturesReadAhead is 1.
        EXPECT_TRUE(textures->isPrefetching(folder.file(name))) << name;
    }
    EXPECT_EQ(pixelOf(names[0]), colours[0]);
    EXPECT_FALSE(textures->isPrefetching(folder.file(names[0])));
    EXPECT_EQ(textures->picturesReadAhead(), 1u) << "the next one is read once the first is taken";

    // Taken before its turn: read there and then, and the one being read still comes.
    EXPECT_EQ(pixelOf(names[2]), colours[2]);
    EXPECT_FALSE(textures->isPrefetching(folder.file(names[2])));
    EXPECT_TRUE(textures->isPrefetching(folder.file(names[1])));
    EXPECT_EQ(pixelOf(names[1]), colours[1]);
    // The last picture has been taken and none is waiting, so the count falls from 1 to 0.
    EXPECT_EQ(textures->picturesReadAhead(), 0u);
    EXPECT_FALSE(logMentions(takeRecordedLog(), "TextureCache"));
}

// A picture read ahead gets its texture in a frame before the one that adds it, which only
// copies the pixels in; the texture made for a picture never added goes with the cache.
TEST_F(Assets, APictureReadAheadGetsItsTextureInAnEarlierFrame) {
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Red, green and blue all differ, so a copy that swapped channels would not pass the pixel
    // check.
    const Color4B colour(10, 200, 30, 255);
    // A picture of its own asked for ahead; frames go by until the worker has read it (the
    // frame clock is fixed; only the reading is real). The texture made for it, or 0.
    auto readAhead = [&](const std::string& name, int width, int height) {
        EXPECT_TRUE(
            enginetest::writePng(enginetest::solidImage(width, height, colour), folder.file(name)));
        // textureMadeAheadFor is asked by full path, while prefetchImage and addImage take the
        // plain name.
        const std::string path = folder.file(name);
        textures->prefetchImage(name);
        // The texture is made while frames go by, so waiting without stepping would not be enough.
        // The yield gives the reading thread time to run, and the limit of 100000 frames turns a
        // picture that never arrives into a result of 0, which the callers report, instead of a
        // hang.
        for (int frame = 0; frame < 100000 && textures->textureMadeAheadFor(path) == 0; ++frame) {
            session.stepFrame();
            std::this_thread::yield();
        }
        return textures->textureMadeAheadFor(path);
    };
    const std::string path = folder.file("ahead.png");
    const RenderDevice::TextureHandle madeAhead = readAhead("ahead.png", 24, 16);
    ASSERT_NE(madeAhead, 0u);
    EXPECT_FALSE(textures->makeTextureAhead()) << "made once";

    RefPtr<Texture2D> texture = textures->addImage("ahead.png");
    ASSERT_TRUE(texture);
    // The same handle shows that the texture made earlier was taken over and not replaced by a
    // second one.
    EXPECT_EQ(texture->handle(), madeAhead);
    // Once added, the handle belongs to the texture object. The cache must no longer list it as
    // made ahead, or it would have two owners.
    EXPECT_EQ(textures->textureMadeAheadFor(path), 0u);
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    showAtCentre(sprite);
    // The handle existed before the picture was added, so the drawn colour is what shows that the
    // pixels were copied in.
    EXPECT_EQ(session.captureFrame().pixel(32, 32), colour);

    // Made ahead and never added: the device's texture goes when the cache lets go.
    textures->removeAllTextures();
    ASSERT_NE(readAhead("never.png", 8, 8), 0u);
    textures->removeAllTextures();
    EXPECT_EQ(textures->textureMadeAheadFor(folder.file("never.png")), 0u);
    EXPECT_FALSE(logMentions(takeRecordedLog(), "TextureCache"));
}

// One bad index. The name serves as the file name without its ending and as the text searched for
// in the log, so it should be distinct within its table. The plist and the JSON tests share the
// type.
struct MalformedAtlas {
    const char* name;
    std::string content;
};

TEST_F(Assets, AMissingOrMalformedAtlasAddsNothingAndNamesTheFile) {
    // The cases mostly start from a valid index and spoil one thing. The first 200 characters of
    // "truncated" end inside the metadata, before any frame. The NUL name gives its length, 14 + 1
    // + 4 = 19, because a string built from the bare literal would stop at the NUL. In
    // "frame_outside_texture" b.png ends at 60 + 8 = 68, past the width of 64, and the good a.png
    // beside it must be refused too.
    const MalformedAtlas cases[] = {
        {"not_a_plist", "this is not a property list"},
        {"truncated", atlasPlist("test_atlas.png", frame("a.png", 0, 0, 8, 8)).substr(0, 200)},
        {"no_texture_name", atlasPlist("", frame("a.png", 0, 0, 8, 8))},
        {"missing_texture", atlasPlist("nowhere.png", frame("a.png", 0, 0, 8, 8))},
        {"texture_outside", atlasPlist("../test_atlas.png", frame("a.png", 0, 0, 8, 8))},
        // A name cut short by a NUL byte would name another file than the atlas says.
        {"texture_name_with_nul",
         atlasPlist(std::string("test_atlas.png\0.txt", 19), frame("a.png", 0, 0, 8, 8))},
        {"texture_name_of_nul", atlasPlist(std::string(1, '\0'), frame("a.png", 0, 0, 8, 8))},
        {"texture_name_with_nul_entity",
         atlasPlist("test_atlas.png&#0;.txt", frame("a.png", 0, 0, 8, 8))},
        {"frame_outside_texture",
         atlasPlist("test_atlas.png", frame("a.png", 0, 0, 8, 8) + frame("b.png", 60, 0, 8, 8))},
        {"negative_frame", atlasPlist("test_atlas.png", frame("a.png", -4, 0, 8, 8))},
        {"empty_frame", atlasPlist("test_atlas.png", frame("a.png", 0, 0, 0, 8))},
        {"frame_without_height",
         atlasPlist("test_atlas.png",
                    "<key>a.png</key><dict><key>x</key><integer>0</integer><key>y</key>"
                    "<integer>0</integer><key>w</key><integer>4</integer></dict>")},
        {"no_frames", atlasPlist("test_atlas.png", "")},
        {"frame_texture_outside",
         atlasPlist("test_atlas.png", frameOn("../test_atlas.png", "a.png", 0, 0, 8, 8))},
        {"frame_texture_missing",
         atlasPlist("test_atlas.png", frameOn("nowhere.png", "a.png", 0, 0, 8, 8))},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const MalformedAtlas& c : cases) {
        std::string file = std::string(c.name) + ".plist";
        writeAtlas(file, c.content);
        EXPECT_FALSE(cache->addSpriteFramesWithFile(file)) << c.name;
        EXPECT_EQ(cache->size(), 0u) << c.name << ": no frame of a bad atlas is kept";
        // Taking the log in each round keeps the lines of one case from satisfying the next.
        EXPECT_TRUE(logMentions(takeRecordedLog(), c.name)) << c.name << ": the log names it";
    }
    EXPECT_FALSE(cache->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "absent.plist"));
    // Many of the bad indexes carried a frame of this name, so a single one let through would make
    // this sprite succeed.
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("a.png"));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "a.png"));
}

TEST_F(Assets, AnAtlasOnTwoTexturesGivesFramesOfBothAndFreesBoth) {
    // The second picture has its own colour and its own size, so both the pixel and the content
    // size tell whether green.png came from the right texture.
    ASSERT_TRUE(enginetest::writePng(enginetest::solidImage(16, 16, Color4B(0, 255, 0, 255)),
                                     folder.file("test_atlas-2.png")));
    writeAtlas(
        "test_atlas.plist",
        atlasPlist("test_atlas.png", frame("red.png", 0, 0, 32, 32) +
                                         frameOn("test_atlas-2.png", "green.png", 0, 0, 16, 16)));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = Director::getInstance()->getTextureCache();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("green.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    showAtCentre(sprite);
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(0, 255, 0, 255));
    // The sprite is held by this variable and by the running scene, and it holds a frame of the
    // second texture. Both have to let go, with a frame stepped after the change of scene, or the
    // texture would outlive its atlas as a kept frame's does.
    sprite = nullptr;
    Director::getInstance()->runWithScene(Scene::create());
    session.stepFrame();
    cache->removeSpriteFramesFromFile("test_atlas.plist");
    EXPECT_FALSE(cache->hasSpriteFrame("green.png"));
    EXPECT_FALSE(textures->getTextureForKey("test_atlas.png"));
    EXPECT_FALSE(textures->getTextureForKey("test_atlas-2.png"));
}

// A plain TEST: the choice depends on its two arguments alone and needs neither files nor a
// session.
TEST(PictureSetChoice, TheSetNearestTheScreensScaleHalfwayTheLarger) {
    struct Case {
        float screenScale;
        std::vector<int> available;
        int chosen;
    };
    // Halfway goes to the larger set: 1.5 is as far from 1 as from 2 and gives 2, while 1.49 gives
    // 1. A scale outside the range takes the nearest end, so 0.25 gives 1 and 4.0 gives 3. With
    // sets 1 and 2 alone, 2.9 gives 2.
    for (const Case& c :
         {Case{1.0f, {1, 2, 3}, 1}, Case{1.49f, {1, 2, 3}, 1}, Case{1.5f, {1, 2, 3}, 2},
          Case{1.94f, {1, 2, 3}, 2}, Case{2.5f, {1, 2, 3}, 3}, Case{2.67f, {1, 2, 3}, 3},
          Case{0.25f, {1, 2, 3}, 1}, Case{4.0f, {1, 2, 3}, 3}, Case{2.9f, {1, 2}, 2},
          Case{2.9f, {1}, 1}}) {
        EXPECT_EQ(PictureSets::nearest(c.screenScale, c.available), c.chosen) << c.screenScale;
    }
}

// A 2x set beside the 1x pictures: chosen on a screen of about two pixels a point, its
// pictures twice as fine and exactly as large in points; the 1x picture answers for one the
// set lacks, and a device that cannot take the large textures keeps the 1x set.
TEST_F(Assets, TheChosenSetsPicturesAreFinerAndAsLargeInPoints) {
    fs::create_directories(folder.path() / "2x");
    // The two versions of pic.png differ in colour and size, and only1x.png has no counterpart in
    // the 2x folder, which makes it the fallback case.
    ASSERT_TRUE(enginetest::writePng(enginetest::solidImage(16, 8, Color4B(255, 0, 0, 255)),
                                     folder.file("pic.png")));
    ASSERT_TRUE(enginetest::writePng(enginetest::solidImage(32, 16, Color4B(0, 255, 0, 255)),
                                     folder.file("2x/pic.png")));
    ASSERT_TRUE(enginetest::writePng(enginetest::solidImage(8, 8, Color4B(255, 255, 0, 255)),
                                     folder.file("only1x.png")));
    ASSERT_TRUE(enginetest::writePng(enginetest::solidImage(128, 64, Color4B(0, 0, 255, 255)),
                                     folder.file("2x/test_atlas.png")));
    writeAtlas("test_atlas.plist", atlasPlist("test_atlas.png", frame("a.png", 0, 0, 32, 32)));
    // The same frame name in the finer set: it starts at x = 64 and is 64 wide, so it just fits
    // the 128 pixels of its texture. That texture is blue, while the 1x frame lies on the red half
    // of its own.
    std::string twice = atlasPlist("test_atlas.png", frame("a.png", 64, 0, 64, 64), 128, 64);
    // atlasPlist writes a scale of 1.0 and takes no other, so the value is replaced in the text.
    // The 16 is the length of "<real>1.0</real>"; a change to how the helper writes the scale has
    // to be followed here.
    twice.replace(twice.find("<real>1.0</real>"), 16, "<real>2.0</real>");
    writeAtlas("2x/test_atlas.plist", twice);

    // 1.94 is nearer to 2 than to 1. The second argument is the device's texture limit, and the 0
    // given here does not hold the 2x set back.
    PictureSets::choose(1.94f, 0);
    ASSERT_EQ(PictureSets::chosen(), 2);
    RefPtr<Sprite> picture = Sprite::create("pic.png");
    ASSERT_TRUE(picture);
    // 32 x 16 pixels at two pixels a point make 16 x 8 points, the size of the 1x picture, so a
    // layout does not change with the set.
    EXPECT_EQ(picture->getContentSize(), Size(16, 8));
    EXPECT_EQ(picture->getSpriteFrame()->getRectInPixels().size, Size(32, 16));
    RefPtr<Sprite> fallback = Sprite::create("only1x.png");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->getContentSize(), Size(8, 8));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.plist"));
    RefPtr<SpriteFrame> a = cache->getSpriteFrameByName("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getOriginalSize(), Size(32, 32));
    EXPECT_EQ(a->getRectInPixels().size, Size(64, 64));
    RefPtr<Sprite> shown = showAtCentre(Sprite::createWithSpriteFrame(a));
    // Blue can only come from the 2x atlas; had the 1x index or its picture been used, the centre
    // would be red.
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(0, 0, 255, 255));
    cache->removeSpriteFramesFromFile("test_atlas.plist");
    EXPECT_TRUE(logMentions(takeRecordedLog(), "2x"));

    PictureSets::choose(1.2f, 0);
    EXPECT_EQ(PictureSets::chosen(), 1);
    // The scale of 2.0 would pick the 2x set by itself, so the limit of 2048 is what decides here.
    PictureSets::choose(2.0f, 2048);
    EXPECT_EQ(PictureSets::chosen(), 1) << "a device of small textures keeps the 1x set";
    // The choice is shared by the whole process. Left in place, it could steer the loading in the
    // tests that follow.
    PictureSets::reset();
}

// The browser reads the JSON copy of each atlas; natively a ".json" name reads it too.
TEST_F(Assets, AJsonIndexGivesTheSameFramesAsItsPropertyList) {
    // The blue frame starts at y = 8 and is 24 high, ending at 32, the texture's edge. Unequal
    // numbers make a reader that swaps x with y or width with height give a different rectangle.
    writeAtlas("test_atlas.plist",
               atlasPlist("test_atlas.png",
                          frame("red.png", 0, 0, 32, 32) + frame("blue.png", 32, 8, 32, 24)));
    writeAtlas(AtlasIndex::jsonNameFor("test_atlas.plist"),
               atlasJson("test_atlas.png", jsonFrame("red.png", 0, 0, 32, 32) + ", " +
                                               jsonFrame("blue.png", 32, 8, 32, 24)));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::vector<std::pair<Rect, Size>> fromPlist;
    std::vector<std::pair<Rect, Size>> fromJson;
    for (const char* atlas : {"test_atlas.plist", "test_atlas.json"}) {
        ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas)) << atlas;
        // The frames are gathered in the same name order for both formats, so the two lists can be
        // compared as they stand.
        auto& frames = std::string(atlas).ends_with(".plist") ? fromPlist : fromJson;
        for (const char* name : {"red.png", "blue.png"}) {
            RefPtr<SpriteFrame> found = cache->getSpriteFrameByName(name);
            ASSERT_TRUE(found) << atlas << " " << name;
            frames.emplace_back(found->getRectInPixels(), found->getOriginalSize());
        }
        // Both indexes use the same frame names. The first has to be gone before the second loads,
        // or its frames could answer for the JSON ones.
        cache->removeSpriteFramesFromFile(atlas);
        EXPECT_EQ(cache->size(), 0u) << atlas;
    }
    EXPECT_EQ(fromJson, fromPlist);

    ASSERT_TRUE(cache->addSpriteFramesWithFile("test_atlas.json"));
    showAtCentre(Sprite::createWithSpriteFrameName("blue.png"));
    EXPECT_EQ(session.captureFrame().pixel(32, 32), Color4B(0, 0, 255, 255));
}

TEST_F(Assets, AMalformedJsonIndexAddsNothingAndNamesTheFile) {
    const MalformedAtlas cases[] = {
        {"not_json", "this is not JSON"},
        {"truncated_json",
         atlasJson("test_atlas.png", jsonFrame("a.png", 0, 0, 8, 8)).substr(0, 60)},
        {"array_at_root", "[1, 2, 3]"},
        {"no_metadata", R"({"frames": {"a.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})"},
        {"texture_name_not_text", R"({"metadata": {"texture": 7}, "frames": {}})"},
        {"texture_outside_json", atlasJson("../test_atlas.png", jsonFrame("a.png", 0, 0, 8, 8))},
        {"texture_name_with_nul_json",
         atlasJson("test_atlas.png\\u0000.txt", jsonFrame("a.png", 0, 0, 8, 8))},
        {"frame_outside_json", atlasJson("test_atlas.png", jsonFrame("a.png", 0, 0, 8, 8) + ", " +
                                                               jsonFrame("b.png", 60, 0, 8, 8))},
        {"frame_coordinate_as_text",
         atlasJson("test_atlas.png", R"("a.png": {"x": "0", "y": 0, "w": 8, "h": 8})")},
        {"frame_coordinate_true",
         atlasJson("test_atlas.png", R"("a.png": {"x": true, "y": 0, "w": 8, "h": 8})")},
        {"frame_not_an_object", atlasJson("test_atlas.png", R"("a.png": [0, 0, 8, 8])")},
        {"frames_not_an_object",
         R"({"metadata": {"texture": "test_atlas.png"}, "frames": ["a.png"]})"},
        {"no_frames_json", atlasJson("test_atlas.png", "")},
        {"zero_scale",
         R"({"metadata": {"texture": "test_atlas.png", "scale": 0}, "frames": {"a.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})"},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const MalformedAtlas& c : cases) {
        std::string file = std::string(c.name) + ".json";
        writeAtlas(file, c.content);
        EXPECT_FALSE(cache->addSpriteFramesWithFile(file)) << c.name;
        EXPECT_EQ(cache->size(), 0u) << c.name << ": no frame of a bad atlas is kept";
        EXPECT_TRUE(logMentions(takeRecordedLog(), c.name)) << c.name << ": the log names it";
    }
}

TEST_F(Assets, PicturesLoadAsFramesAndBadPicturesGiveNull) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    RefPtr<SpriteFrame> whole = cache->addSpriteFrameFromFile("test_atlas.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getOriginalSize(), Size(64, 32));
    // The whole picture is registered under its file name, and asking again gives the same frame
    // object.
    EXPECT_EQ(cache->getSpriteFrameByName("test_atlas.png"), whole);
    EXPECT_EQ(Director::getInstance()->getTextureCache()->addImage("test_atlas.png"),
              whole->getTexture())
        << "one texture per file";

    enginetest::writeText(folder.file("broken.png"), "not a picture");
    // A file that is there but cannot be decoded and a file that does not exist take the same way
    // out: a null sprite and a log line with the name.
    EXPECT_FALSE(Sprite::create("broken.png"));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "broken.png"));
    EXPECT_FALSE(Sprite::create("missing.png"));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "missing.png"));
}

TEST_F(Assets, FileNamesCannotLeaveTheResources) {
    fs::create_directories(folder.path() / "inner");
    enginetest::writeText(folder.file("inner/x.txt"), "x");
    FileUtils* files = FileUtils::getInstance();
    // A name that does resolve comes first; without it, the empty answers below could simply mean
    // that nothing resolves.
    EXPECT_FALSE(files->fullPathForFilename("inner/x.txt").empty());
    // The names climb out at once, climb out after entering a real folder, start at the root, or
    // are empty. An empty path is the refusal in each case.
    for (const char* name : {"../x.txt", "inner/../../etc/passwd", "/etc/passwd", ""}) {
        EXPECT_TRUE(files->fullPathForFilename(name).empty()) << name;
    }
}

TEST_F(Assets, FontMapResolvesTheGamesFontNamesAndSkipsBadLines) {
    fs::create_directories(folder.path() / "fonts");
    fs::copy_file(interRegular, folder.path() / "fonts" / "Inter-Regular.otf");
    enginetest::writeText(folder.file("fonts.map"),
                          "# the game's names\n"
                          "HelveticaNeue.ttf = fonts/Inter-Regular.otf\n"
                          "this line has no equals sign\n"
                          "Escape.ttf = ../../etc/passwd\n"
                          "Missing.ttf = fonts/None.otf\n");
    FontMap* fonts = FontMap::getInstance();
    // SetUp reset the map before this file was written, so the map is read here at the earliest.
    // The bad lines must not spoil the good one.
    EXPECT_EQ(fonts->resolve("HelveticaNeue.ttf"),
              (folder.path() / "fonts/Inter-Regular.otf").string());
    // Kept in a variable because two checks need the same lines and a second taking would not
    // return them.
    std::vector<std::string> log = takeRecordedLog();
    EXPECT_TRUE(logMentions(log, "line 3"));
    EXPECT_TRUE(logMentions(log, "line 4"));
    EXPECT_EQ(fonts->entries().count("Escape.ttf"), 0u);
    EXPECT_TRUE(fonts->resolve("Missing.ttf").empty());
    EXPECT_TRUE(logMentions(takeRecordedLog(), "Missing.ttf"));
}

TEST_F(Assets, LabelsMeasureTheirLinesAndRefuseUnusableFonts) {
    fs::create_directories(folder.path() / "fonts");
    fs::copy_file(interRegular, folder.path() / "fonts" / "Inter-Regular.otf");
    enginetest::writeText(folder.file("fonts.map"),
                          "HelveticaNeue.ttf = fonts/Inter-Regular.otf\n"
                          "Broken.ttf = broken.ttf\n");
    enginetest::writeText(folder.file("broken.ttf"), "not a font");

    RefPtr<Label> one = Label::createWithTTF("Reversi", "HelveticaNeue.ttf", 30);
    ASSERT_TRUE(one);
    RefPtr<Label> two = Label::createWithTTF("Reversi\nReversi", "HelveticaNeue.ttf", 30);
    ASSERT_TRUE(two);
    EXPECT_GT(one->getContentSize().width, 60.0f);
    // A line is expected to be about 1.2 times the font size, 36 for size 30. The margin of 8
    // leaves room for the font's own metrics.
    EXPECT_NEAR(one->getContentSize().height, 30.0f * 1.2f, 8.0f);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * one->getContentSize().height);
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);
    RefPtr<Label> empty = Label::createWithTTF("", "HelveticaNeue.ttf", 30);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, one->getContentSize().height)
        << "an empty label is one line high";
    one->setFontSize(60);
    // Measured against the empty label, which is still at size 30, because the label itself has
    // just been changed. Twice the font size should give nearly twice the height; 1.9 allows for
    // rounding.
    EXPECT_GT(one->getContentSize().height, 1.9f * empty->getContentSize().height);

    // The text is drawn: white glyphs tinted by the colour.
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Label> big = Label::createWithTTF("WW", "HelveticaNeue.ttf", 40);
    big->setColor({255, 0, 0});
    big->setPosition(32, 32);
    scene->addChild(big);
    Director::getInstance()->runWithScene(scene);
    session.stepFrame();
    Image shot = session.captureFrame();
    int red = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color4B p = shot.pixel(x, y);
            // Counts only strongly red pixels. Untinted white glyphs fail on green and blue, and
            // faint edge pixels fail on red, so the count needs glyph bodies in the right colour.
            red += p.r > 200 && p.g < 60 && p.b < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50);

    // Clears the log, so the two font names looked for next have to come from the failing calls.
    takeRecordedLog();
    // Broken.ttf is in the map but its file is no font, while Nowhere.ttf is not in the map at
    // all. Both must give null and be named in the log.
    EXPECT_FALSE(Label::createWithTTF("x", "Broken.ttf", 30));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "Broken.ttf"));
    EXPECT_FALSE(Label::createWithTTF("x", "Nowhere.ttf", 30));
    EXPECT_TRUE(logMentions(takeRecordedLog(), "Nowhere.ttf"));
    EXPECT_FALSE(Label::createWithTTF("x", "HelveticaNeue.ttf", 0));
    EXPECT_FALSE(big->setFontName("Nowhere.ttf"));
    // A refused change leaves the label with the font it had.
    EXPECT_EQ(big->getFontName(), "HelveticaNeue.ttf");
}

// Text from outside (a host's string table) can be of any length; the label keeps its
// picture within the largest texture it makes, cutting what lies beyond, and says so.
TEST_F(Assets, OverlongLabelTextIsCutToTheLargestTexture) {
    fs::create_directories(folder.path() / "fonts");
    fs::copy_file(interRegular, folder.path() / "fonts" / "Inter-Regular.otf");
    enginetest::writeText(folder.file("fonts.map"),
                          "HelveticaNeue.ttf = fonts/Inter-Regular.otf\n");
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const float side = static_cast<float>(Label::maxTextureSide);
    struct Overlong {
        const char* name;
        std::string text;
    };
    // The first two texts are a single line far too wide, the second of them 1 << 20 = 1,048,576
    // characters long. The third is too tall: 5,000 lines of some 36 pixels come to about 180,000,
    // against a limit of 4096.
    const Overlong cases[] = {
        {"20,000 characters", std::string(20000, 'W')},
        {"1 MB", std::string(1 << 20, 'x')},
        {"5,000 lines",
         [] {
             std::string lines;
             for (int i = 0; i < 5000; ++i) {
                 lines += "line " + std::to_string(i) + "\n";
             }
             return lines;
         }()},
    };
    for (const Overlong& c : cases) {
        RefPtr<Label> label = Label::createWithTTF(c.text, "HelveticaNeue.ttf", 30);
        ASSERT_TRUE(label) << c.name;
        EXPECT_LE(label->getContentSize().width, side) << c.name;
        EXPECT_LE(label->getContentSize().height, side) << c.name;
        // The larger side is tested because the cases overflow in different directions. Above half
        // the limit, the label must have kept a good part of its text.
        EXPECT_GT(std::max(label->getContentSize().width, label->getContentSize().height), side / 2)
            << c.name << ": cut, not dropped";
        EXPECT_TRUE(logMentions(takeRecordedLog(), "cut")) << c.name;
        label->setPosition(32, 32);
        scene->addChild(label);
        // Draws the cut label once, so its picture also has to get through rendering and not just
        // measuring.
        session.stepFrame();
        label->removeFromParent();
    }
    // Dimensions beyond the limit: the picture is drawn coarser, not larger.
    RefPtr<Label> wide = Label::createWithTTF("Reversi", "HelveticaNeue.ttf", 30,
                                              Size(2.5f * side, 40), TextHAlignment::center);
    wide->setPosition(32, 32);
    scene->addChild(wide);
    session.stepFrame();
    // The width asked for is 2.5 x 4096 = 10240, and 4096 / 10240 = 0.4. Taking the log here also
    // leaves it empty for the last check.
    EXPECT_TRUE(logMentions(takeRecordedLog(), "drawn at 0.4")) << "4096 / 10240 pixels a point";
    wide->removeFromParent();

    RefPtr<Label> fits = Label::createWithTTF("Reversi", "HelveticaNeue.ttf", 30);
    EXPECT_EQ(fits->getString(), "Reversi");
    EXPECT_TRUE(takeRecordedLog().empty()) << "a text that fits is kept whole, silently";
}

}  // namespace
