/*
 * Gives the match tests one headless engine per process and puts scripted services around each
 * test. Set-up installs the host and shows an empty scene, and tear-down brings that scene back
 * before it removes the services. The engine and the main menu outlive a single test, so opening
 * the match page also undoes what an earlier test left there. Time passes only through stepped
 * frames, and touches take effect between them.
 */
#include "tests/matches/MatchesFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/General.h"
#include "app/HostBridge.h"
#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "tests/matches/ScriptedHost.h"

namespace {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;

// Returns a reference to one shared object, so the size can be changed until the session is built
// from it. Later changes have no effect on that session.
engine::HeadlessSession::Options& frameOptions() {
    static engine::HeadlessSession::Options options{static_cast<int>(kDesignWidth),
                                                    static_cast<int>(kDesignHeight)};
    return options;
}

// The first call builds the engine and later calls return the same one. It is released from its
// owner, so it is never destroyed and lasts until the process ends.
engine::HeadlessSession& processSession() {
    static engine::HeadlessSession* headless = [] {
        // Setting the variable to anything, even an empty text, turns the echo on.
        engine::setLogEcho(std::getenv("REVERSI_TEST_LOG") != nullptr);
        auto* made = std::make_unique<engine::HeadlessSession>(frameOptions()).release();
        // The design size stays the same whatever the frame size is, so the centre is always (320,
        // 568) and touch points need no change.
        engine::Director::getInstance()->setDesignResolutionSize(kDesignWidth, kDesignHeight);
        General::windowSize = {kDesignWidth, kDesignHeight};
        General::centerPoint = {kDesignWidth / 2.0f, kDesignHeight / 2.0f};
        return made;
    }();
    return *headless;
}

// The director takes its first scene by one call and later ones by another, so tests can run in
// any order.
void runScene(const engine::RefPtr<engine::Scene>& scene) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

}  // namespace

void MatchesFixture::useFrameSize(int width, int height) {
    frameOptions() = engine::HeadlessSession::Options{width, height};
}

engine::HeadlessSession& MatchesFixture::session() const {
    return processSession();
}

void MatchesFixture::SetUp() {
    ASSERT_TRUE(session().isReady());
    service_ = installScriptedHost();

    // The shared state is reset only while no menu exists; a menu kept from an earlier test is put
    // right in openMatchPage().
    if (MainMenu::sharedInstance() == nullptr) {
        MainMenu::resetSharedState();
    }
    useTheme(Theme::modern);
    scene_ = engine::Scene::create();
    runScene(scene_);
    step();
}

void MatchesFixture::TearDown() {
    // The order matters: the test's last scene is replaced, with a frame to do it, while the
    // service and the host are still installed. Only then are they taken away.
    runScene(scene_);
    step();
    scene_ = nullptr;
    GameCenter::installService(nullptr);
    service_ = nullptr;
    HostBridge::install(nullptr);
    PlatformCalls::setStore(nullptr);
    engine::takeRecordedLog();
}

void MatchesFixture::useTheme(Theme theme) {
    const bool classic = theme == Theme::classic;
    MainMenu::setCurrentSkin(classic ? MainMenu::skin_classic : MainMenu::skin_modern);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        classic ? "reversi_classic_1_atlas.plist" : "reversi_modern_1_atlas.plist");
}

// A match added under an id already in use replaces the earlier one. The result refers to the
// stored match, so a test can go on changing it.
ScriptedMatchService::Match& MatchesFixture::addMatch(const std::string& matchId,
                                                      ScriptedMatchService::Match match) {
    return service_->matches[matchId] = std::move(match);
}

void MatchesFixture::openMatchPage(Theme theme) {
    const bool classic = theme == Theme::classic;
    PlatformCalls::setClassicSkin(classic);
    // Must be read before the menu's scene is asked for, because that may build the menu and hide
    // whether it existed before.
    const bool built = MainMenu::sharedInstance() != nullptr;
    engine::RefPtr<engine::Scene> menuScene = MainMenu::scene();
    // A failed ASSERT leaves only this method, not the test that called it.
    ASSERT_TRUE(menuScene);
    MainMenu& shown = menu();
    runScene(menuScene);
    step(2);
    if (built) {
        // A menu left by an earlier test of this process: it zooms back out of any match,
        // builds its theme again and empties its list, so that every test starts alike.
        if (list().isZoomed()) {
            // The locations are set before zooming out, and the second that follows gives the zoom
            // time to end before the menu is reset.
            MainMenu::setCurrentLocation(MainMenu::menu_matches);
            MainMenu::setReversiLocation(reversi_online);
            list().scaleOutToMatch();
            advance(1.0);
        }
        // Running actions are stopped first, or they could move or scale the menu again after the
        // reset.
        shown.stopAllActions();
        shown.setScale(1.0f);
        shown.setPosition(0, 0);
        if (classic) {
            shown.setClassicSkin();
        } else {
            shown.setIOS7Skin();
        }
        // Works on a copy, since removing a tile changes the list. Index 0 is the new-game tile
        // and stays: of three tiles, numbers 1 and 2 go.
        const std::vector<engine::RefPtr<MiniPreview>> tiles = list().getTiles();
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            list().removeGame(tiles[i].get());
        }
        list().stopAllActions();
        list().setPosition(0, 0);
        step(2);
    }
    MainMenu::setReversiLocation(reversi_none);
    MainMenu::setCurrentLocation(MainMenu::menu_matches);
    shown.fadeOutLabels();
    // The page moves in, the list fades in after 0.65 s and takes touches 0.5 s later.
    advance(2.0);
    ASSERT_TRUE(list().isVisible());
    ASSERT_TRUE(list().isTouchEnabled());
    ASSERT_FALSE(list().isTouching());
    // Only the new-game tile may be left, so a test can count its own tiles from here.
    ASSERT_EQ(list().getTiles().size(), 1u);
    if (service_ != nullptr) {
        // Drops the calls made while the page was opening, so a test sees only those it causes.
        service_->calls.clear();
    }
    engine::takeRecordedLog();
}

MainMenu& MatchesFixture::menu() const {
    MainMenu* shown = MainMenu::sharedInstance();
    if (shown == nullptr) {
        ADD_FAILURE() << "the main menu has not been built";
        // The method returns a reference and has nothing to return without a menu, so the whole
        // process stops.
        std::abort();
    }
    return *shown;
}

RollMenu& MatchesFixture::list() const {
    RollMenu* matches = RollMenu::sharedInstance();
    if (matches == nullptr) {
        ADD_FAILURE() << "the match list could not be made";
        std::abort();
    }
    return *matches;
}

std::string MatchesFixture::matchName(int number) {
    std::string name = "m";
    name += std::to_string(number);
    return name;
}

void MatchesFixture::deliverMatches(const std::vector<std::string>& matchIds) {
    for (const std::string& matchId : matchIds) {
        // Only the id is passed on; the match itself should have been added to the service before.
        list().dataRefreshed(matchId.c_str());
    }
}

void MatchesFixture::step(int frames) {
    session().stepFrames(frames);
}

void MatchesFixture::advance(double seconds) {
    // Rounds to the nearest whole frame: 0.65 s is 39 frames, and anything below half a frame runs
    // none. Rounding also keeps a tiny division error from costing a frame.
    step(static_cast<int>(std::lround(seconds / kFrame)));
}

void MatchesFixture::touchDown(engine::Vec2 point) {
    session().touchDown(point);
}

void MatchesFixture::touchMove(engine::Vec2 point) {
    session().touchMove(point);
}

void MatchesFixture::touchUp(engine::Vec2 point) {
    session().touchUp(point);
}

void MatchesFixture::tap(engine::Vec2 point) {
    touchDown(point);
    step();
    touchUp(point);
    step();
}

void MatchesFixture::drag(engine::Vec2 from, engine::Vec2 to, int frames) {
    touchDown(from);
    for (int i = 1; i <= frames; ++i) {
        step();
        // The share of the way is worked out anew from the start, so errors do not add up: from 0
        // to 100 in 4 frames the moves go to 25, 50, 75 and 100. With 0 frames there is no move,
        // only down and up.
        const float part = static_cast<float>(i) / static_cast<float>(frames);
        touchMove(from + (to - from) * part);
    }
    touchUp(to);
    step();
}

engine::Vec2 MatchesFixture::tileCentre(const MiniPreview& tile) const {
    // The point is given in the tile's own coordinates and converted at the time of the call, so
    // ask again after the list has moved.
    return tile.convertToWorldSpace({72.0f, 72.0f});
}

engine::Vec2 MatchesFixture::windowButtonCentre(int index) const {
    // Any index other than 1 means the second button. A missing button records a failure and gives
    // the point (0, 0).
    TouchableSprite* button = index == 1 ? menu().windowButton1() : menu().windowButton2();
    EXPECT_NE(button, nullptr);
    return button ? button->convertToWorldSpaceAR({0, 0}) : engine::Vec2{};
}

bool MatchesFixture::menuWindowOpen() const {
    return menu().windowIsOpen();
}

std::string MatchesFixture::text(const char* key) const {
    return Localization::getString(key);
}

bool MatchesFixture::saveScreenshot(const std::string& fileName) {
    std::string error;
    const bool saved = session().saveScreenshot(fileName, error);
    EXPECT_TRUE(saved) << error;
    return saved;
}
