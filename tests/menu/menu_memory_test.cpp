// What the menu keeps in memory: one theme's atlas at a time, and no launch picture after launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/LaunchScene.h"
#include "engine/runtime/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/menu/MenuFixture.h"

namespace {

constexpr const char* classicAtlas = "reversi_classic_1_atlas.plist";
constexpr const char* modernAtlas = "reversi_modern_1_atlas.plist";
constexpr const char* classicTexture = "reversi_classic_1_atlas.png";
constexpr const char* modernTexture = "reversi_modern_1_atlas.png";

class MenuMemory : public MenuFixture {
  protected:
    static engine::RefPtr<engine::Texture2D> texture(const char* name) {
        return engine::Director::getInstance()->getTextureCache()->getTextureForKey(name);
    }
    // The texture holds pixels on the device (not forgotten, not given back).
    static bool inMemory(const char* name) {
        const engine::RefPtr<engine::Texture2D> found = texture(name);
        return found && !found->isUnloaded();
    }
};

TEST_F(MenuMemory, EachThemeHoldsOnlyItsOwnAtlasAndASwitchBackReusesTheSameTexture) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    showMainPage(Theme::classic);
    EXPECT_TRUE(frames->isAtlasLoaded(classicAtlas));
    EXPECT_TRUE(inMemory(classicTexture));
    EXPECT_FALSE(frames->isAtlasLoaded(modernAtlas));
    EXPECT_FALSE(inMemory(modernTexture));
    const engine::RefPtr<engine::Texture2D> classicBefore = texture(classicTexture);

    showMainPage(Theme::modern);
    EXPECT_TRUE(inMemory(modernTexture));
    EXPECT_FALSE(frames->isAtlasLoaded(classicAtlas));
    // The classic flip animations outlive the theme; they keep the texture, not its pixels.
    EXPECT_FALSE(inMemory(classicTexture));

    showMainPage(Theme::classic);
    EXPECT_TRUE(inMemory(classicTexture));
    EXPECT_EQ(texture(classicTexture), classicBefore) << "a second copy of the classic atlas";
    EXPECT_FALSE(inMemory(modernTexture));
}

TEST_F(MenuMemory, TheLaunchPictureIsGivenBackOnceTheMenuHasTakenOver) {
    showMainPage(Theme::modern);
    engine::RefPtr<engine::Scene> launch = LaunchScene::scene();
    ASSERT_TRUE(launch);
    const LaunchScene* layer = LaunchScene::inScene(launch.get());
    ASSERT_NE(layer, nullptr);
    const std::string splash = layer->splashFile();
    ASSERT_FALSE(splash.empty());
    engine::Director::getInstance()->replaceScene(launch);
    step(2);
    EXPECT_TRUE(inMemory(splash.c_str()));
    // Fade-in 1.0 s; the picture is still shown through the 0.5 s cross-fade.
    ASSERT_TRUE(advanceUntil([this] { return menuShown(); }, 1.2));
    EXPECT_TRUE(inMemory(splash.c_str()));
    advance(0.5);
    step(2);
    EXPECT_FALSE(inMemory(splash.c_str())) << splash << " is still held";
}

TEST_F(MenuMemory, TheLaunchPreparesTheMenuInFramesOfItsOwnBeforeTheCrossFadeBegins) {
    showMainPage(Theme::modern);
    engine::Director* director = engine::Director::getInstance();
    std::vector<std::uint64_t> stepFrames;
    auto record = [&stepFrames, director]() { stepFrames.push_back(director->getFrameCount()); };
    LaunchScene::setMainMenuPreparation({record, record, record});
    director->replaceScene(LaunchScene::scene());
    step(1);
    ASSERT_EQ(stepFrames.size(), 1u) << "the first step starts with the fade-in";
    std::uint64_t crossFadeFrame = 0;
    bool fadePictureMadeBefore = false;
    ASSERT_TRUE(advanceUntil(
        [&] {
            crossFadeFrame = director->getFrameCount();
            if (menuShown()) {
                return true;
            }
            fadePictureMadeBefore = director->hasCrossFadeTarget();
            return false;
        },
        1.2));
    // The fade's first frame finds its off-screen picture made, the menu drawn into it.
    EXPECT_TRUE(fadePictureMadeBefore);
    ASSERT_EQ(stepFrames.size(), 3u);
    EXPECT_LT(stepFrames[0], stepFrames[1]);
    EXPECT_LT(stepFrames[1], stepFrames[2]);
    // All before the cross-fade, which still begins when the 1.0 s fade-in ends.
    EXPECT_LT(stepFrames[2] + 1, crossFadeFrame);
    EXPECT_GE(static_cast<double>(crossFadeFrame - stepFrames[0]) * frame, 1.0 - frame);
    advance(0.6);
    EXPECT_FALSE(director->hasCrossFadeTarget()) << "kept after the fade";
    MainMenu::connectToApplication();
}

}  // namespace
