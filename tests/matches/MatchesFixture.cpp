#include "tests/matches/MatchesFixture.h"

#include <filesystem>
#include <utility>

#include "app/General.h"
#include "app/HostBridge.h"
#include "app/Localization.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "hosts/desktop/DesktopHost.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

namespace {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;

}  // namespace

void MatchesFixture::SetUp() {
    engine::setLogEcho(false);
    session_ = std::make_unique<engine::HeadlessSession>(engine::HeadlessSession::Options{
        static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight)});
    ASSERT_TRUE(session_->isReady());
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    General::windowSize = {kDesignWidth, kDesignHeight};
    General::centerPoint = {kDesignWidth / 2.0f, kDesignHeight / 2.0f};

    const std::filesystem::path resources = engine::FileUtils::defaultResourcesFolder();
    HostBridge::install(DesktopHost::create(resources, LanguageChoice::Language::english));

    auto service = std::make_unique<ScriptedMatchService>();
    service_ = service.get();
    GameCenter::installService(std::move(service));

    MainMenu::resetSharedState();
    useTheme(Theme::modern);

    scene_ = engine::Scene::create();
    director->runWithScene(scene_);
    step();
}

void MatchesFixture::TearDown() {
    scene_ = nullptr;
    session_.reset();
    GameCenter::installService(nullptr);
    service_ = nullptr;
    HostBridge::install(nullptr);
    MainMenu::resetSharedState();
}

void MatchesFixture::useTheme(Theme theme) {
    const bool classic = theme == Theme::classic;
    MainMenu::setCurrentSkin(classic ? MainMenu::skin_classic : MainMenu::skin_modern);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        classic ? "reversi_classic_1_atlas.plist" : "reversi_modern_1_atlas.plist");
}

ScriptedMatchService::Match& MatchesFixture::addMatch(const std::string& matchId,
                                                      ScriptedMatchService::Match match) {
    return service_->matches[matchId] = std::move(match);
}

void MatchesFixture::step(int frames) {
    session_->stepFrames(frames);
}

void MatchesFixture::advance(double seconds) {
    session_->advance(seconds);
}

std::string MatchesFixture::text(const char* key) const {
    return Localization::getString(key);
}

bool MatchesFixture::saveScreenshot(const std::string& fileName) {
    std::string error;
    const bool saved = session_->saveScreenshot(fileName, error);
    EXPECT_TRUE(saved) << error;
    return saved;
}
