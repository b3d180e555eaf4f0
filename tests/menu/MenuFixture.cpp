/*
 * Runs the menu and the game on one headless engine that is shared by the tests of the process,
 * while the settings store, the random source and the host are installed anew for each test and
 * removed after it. Because the menu outlives a test, the page helpers first bring it back to a
 * known main page and then reach other pages by real taps. Touches are handed to the session and
 * take effect as frames are stepped, so time passes only when a helper steps it. Sounds and log
 * lines gather in the engine until they are taken.
 */
#include "tests/menu/MenuFixture.h"

#include <stdlib.h>

#include <cmath>
#include <memory>

#include "app/HostBridge.h"
#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "core/RandomBitSource.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "hosts/desktop/DesktopHost.h"
#include "scenes/game/ReversiGame.h"

namespace {

// One headless engine for the whole test process, as the game has one for its whole run; the
// menu built in it lives as long.
engine::HeadlessSession& session() {
    // Built on the first call and deliberately never deleted: release() gives up ownership, so no
    // engine destructor runs among the other statics at process exit.
    static engine::HeadlessSession* headless = [] {
        // Set before the session is built, so that it also covers the engine's start. The variable
        // counts as set whatever its value.
        engine::setLogEcho(std::getenv("REVERSI_TEST_LOG") != nullptr);
        return std::make_unique<engine::HeadlessSession>().release();
    }();
    return *headless;
}

}  // namespace

// A failed assertion here skips the test body, but TearDown still runs.
void MenuFixture::SetUp() {
    ASSERT_TRUE(session().isReady());
    std::string pattern = (std::filesystem::temp_directory_path() / "reversi-menu-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Engine::setSettingsStore(engine::SqliteSettingsStore::open(dataDir_));
    PlatformCalls::setStore(&engine::Engine::settings());
    // GoogleTest builds a new fixture for each test, so random_ starts from the same seed and a
    // test does not depend on those run before it.
    reversi::RandomBitSource::install(&random_);
    HostBridge::install(DesktopHost::create(engine::FileUtils::defaultResourcesFolder(),
                                            LanguageChoice::Language::english));
    MainMenu::connectToApplication();
}

// The random source is a member of this fixture and would dangle once the test object is gone.
// PlatformCalls lets go of the settings store before the engine does, and the folder is deleted
// last, after the store in it has been given up.
void MenuFixture::TearDown() {
    reversi::RandomBitSource::install(nullptr);
    PlatformCalls::setStore(nullptr);
    engine::Engine::setSettingsStore(nullptr);
    HostBridge::install(nullptr);
    // With an error code remove_all reports a failure instead of throwing, so a folder that can't
    // be deleted does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void MenuFixture::showMainPage(Theme theme) {
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene = MainMenu::scene();
    ASSERT_TRUE(scene);
    if (director->getRunningScene() != scene.get()) {
        director->replaceScene(scene);
        step(2);
    }
    MainMenu& shown = menu();
    // These locations are static and keep the values of the previous test, so they are reset
    // before the theme is built.
    MainMenu::setCurrentLocation(MainMenu::menu_main);
    MainMenu::setPreviousLocation(MainMenu::menu_main);
    MainMenu::setReversiLocation(reversi_none);
    shown.stopAllActions();
    // A theme build starts the page afresh; the kept labels are put back as the main page
    // shows them.
    if (theme == Theme::classic) {
        shown.setClassicSkin();
    } else {
        shown.setIOS7Skin();
    }
    for (const auto& label : shown.menuLabels()) {
        label->stopAllActions();
        label->setOpacity(255);
    }
    shown.titleLabel()->stopAllActions();
    shown.titleLabel()->setOpacity(255);
    shown.titleLabel()->setString(Localization::getString("GAME_NAME"));
    for (engine::Label* caption : {shown.classicThemeLabel(), shown.modernThemeLabel()}) {
        caption->stopAllActions();
        caption->setOpacity(0);
    }
    // Sixty frames let the transitions end. The sounds and log lines of the setup are then
    // dropped, so a test sees only what it causes itself.
    advance(1.0);
    takeSounds();
    takeLog();
}

// A failed assertion leaves only this helper, not the calling test, which has to check
// HasFailure() itself if it must not go on.
void MenuFixture::openSettingsPage(Theme theme) {
    showMainPage(theme);
    tapNode(menu().settingsButton());
    advance(0.7);
    ASSERT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_settings);
}

// Starts from the classic theme in both cases, since tapping the modern picture there is what
// switches the theme and leaves the theme page open.
void MenuFixture::openThemePage(Theme theme) {
    openSettingsPage(Theme::classic);
    tapNode(menu().settingsPage()->rowButton(SettingsPage::Row::theme));
    advance(0.7);
    if (theme == Theme::modern) {
        tapNode(menu().modernThemeButton());
        advance(0.8);
        ASSERT_EQ(MainMenu::getCurrentSkin(), MainMenu::skin_modern);
    }
    ASSERT_EQ(MainMenu::getCurrentLocation(), MainMenu::menu_themes);
}

engine::Vec2 MenuFixture::item(int n) const {
    return menu().menuLabels()[static_cast<std::size_t>(n)]->getPosition();
}

void MenuFixture::step(int frames) {
    session().stepFrames(frames);
}

void MenuFixture::advance(double seconds) {
    // Rounds because a quotient such as 0.7 / (1/60) may fall just below 42, and a plain cast
    // would then lose a frame.
    step(static_cast<int>(std::lround(seconds / frame)));
}

// Tests the condition before each frame, so one that already holds costs no time. A limit of 0.6 s
// gives 36, and the loop steps at most 37 frames before the last check.
bool MenuFixture::advanceUntil(const std::function<bool()>& condition, double limitSeconds) {
    const int limit = static_cast<int>(std::lround(limitSeconds / frame));
    for (int i = 0; i <= limit; ++i) {
        if (condition()) {
            return true;
        }
        step();
    }
    return condition();
}

void MenuFixture::touchDown(engine::Vec2 point) {
    session().touchDown(point);
    step();
}

void MenuFixture::touchMove(engine::Vec2 point) {
    session().touchMove(point);
    step();
}

void MenuFixture::touchUp(engine::Vec2 point) {
    session().touchUp(point);
    step();
}

void MenuFixture::tap(engine::Vec2 point) {
    touchDown(point);
    touchUp(point);
}

// No frame is stepped between press and release, which is the difference from tap().
void MenuFixture::click(engine::Vec2 point, int times) {
    for (int i = 0; i < times; ++i) {
        session().touchDown(point);
        session().touchUp(point);
    }
    step();
}

// Half the content size is the centre in the node's own coordinates; the conversion then applies
// the transforms of the node and its parents.
engine::Vec2 MenuFixture::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

MainMenu& MenuFixture::menu() const {
    MainMenu* shared = MainMenu::sharedInstance();
    // ASSERT_NE needs a function that returns void, so a missing menu is reported with EXPECT_NE.
    EXPECT_NE(shared, nullptr);
    return *shared;
}

bool MenuFixture::gameShown() const {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Without the null check, no running scene and no game scene would compare as equal.
    return running != nullptr && running == ReversiGame::getSharedScene();
}

bool MenuFixture::menuShown() const {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr && running == MainMenu::scene().get();
}

// Taking empties the engine's record, so a second call returns only effects started in between.
std::vector<MenuFixture::Sound> MenuFixture::takeSounds() {
    std::vector<Sound> sounds;
    for (const engine::PlayedEffect& effect :
         engine::AudioEngine::getInstance()->takePlayedEffects()) {
        sounds.push_back({effect.file, effect.pitch});
    }
    return sounds;
}

std::vector<std::string> MenuFixture::takeLog() {
    return engine::takeRecordedLog();
}

int MenuFixture::count(const std::vector<Sound>& sounds, const std::string& file) {
    int found = 0;
    for (const Sound& sound : sounds) {
        found += sound.file == file ? 1 : 0;
    }
    return found;
}
