/*
 * Drives the real game scene without a display, one frame at a time, so that tests can touch it
 * and read back what it shows, plays and stores. The engine is made once per process, while SetUp
 * gives each test its own data folder, settings store, seeded coin, host and an empty scene in
 * place of the menu, and TearDown takes them away in a fixed order. Opening a game stores its
 * record, swaps the scene in and replays the record. Time passes only through step, which also
 * gathers the sounds of each frame, so the waits and taps are built on it.
 */
#include "tests/scenes/GameSceneFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/HostBridge.h"
#include "app/PlatformCalls.h"
#include "core/RandomBitSource.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "hosts/desktop/DesktopHost.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/SavedGames.h"

namespace {

// Handed out by reference so that useFrameSize can overwrite it. session() reads it once, when it
// makes the engine, so a later change has no effect.
engine::HeadlessSession::Options& frameOptions() {
    // A small frame keeps the software renderer quick; the layout is the design resolution
    // of a tall phone whatever the frame.
    static engine::HeadlessSession::Options options{160, 284};
    return options;
}

// One headless engine for the whole test process, as the game has one engine for its whole
// run; the game scene built in it lives as long.
engine::HeadlessSession& session() {
    // The lambda runs on the first call only. The engine is released from its owner and never
    // deleted, so it is still there while static objects are destroyed at exit.
    static engine::HeadlessSession* headless = [] {
        // Setting the variable to any value, even an empty one, turns the echo on.
        engine::setLogEcho(std::getenv("REVERSI_TEST_LOG") != nullptr);
        auto* made = std::make_unique<engine::HeadlessSession>(frameOptions()).release();
        engine::Director::getInstance()->setDesignResolutionSize(GameSceneFixture::kDesignWidth,
                                                                 GameSceneFixture::kDesignHeight,
                                                                 engine::ResolutionPolicy::showAll);
        return made;
    }();
    return *headless;
}

std::filesystem::path makeTemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reversi-scene-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern itself becomes the
    // folder's path. An empty path means failure, which SetUp asserts on.
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace

// A store on the disk of a process that is killed once it has made a given number of writes:
// the writes after that never reach the disk.
class GameSceneFixture::KilledSettingsStore final : public engine::SettingsStore {
  public:
    KilledSettingsStore(std::unique_ptr<engine::SettingsStore> disk, int writes)
        : disk_(std::move(disk)), writesLeft_(writes) {}

    // Reads go straight to the disk store, so a key whose write was refused still answers with its
    // earlier value.
    int getIntegerForKey(std::string_view key, int defaultValue) override {
        return disk_->getIntegerForKey(key, defaultValue);
    }
    bool getBoolForKey(std::string_view key, bool defaultValue) override {
        return disk_->getBoolForKey(key, defaultValue);
    }
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) override {
        return disk_->getStringForKey(key, defaultValue);
    }
    void setIntegerForKey(std::string_view key, int value) override {
        if (takeWrite()) {
            disk_->setIntegerForKey(key, value);
        }
    }
    void setBoolForKey(std::string_view key, bool value) override {
        if (takeWrite()) {
            disk_->setBoolForKey(key, value);
        }
    }
    void setStringForKey(std::string_view key, std::string_view value) override {
        if (takeWrite()) {
            disk_->setStringForKey(key, value);
        }
    }
    // Passed on without using up a write: only the three setters count.
    bool flush() override { return disk_->flush(); }

    int refusedWrites() const { return refused_; }

  private:
    // With 2 writes allowed, the first two calls return true and bring the count to 0; the third
    // and later ones return false and are counted as refused.
    bool takeWrite() {
        if (writesLeft_ == 0) {
            ++refused_;
            return false;
        }
        --writesLeft_;
        return true;
    }

    std::unique_ptr<engine::SettingsStore> disk_;
    int writesLeft_;
    int refused_ = 0;
};

void GameSceneFixture::useFrameSize(int width, int height) {
    frameOptions() = engine::HeadlessSession::Options{width, height};
}

void GameSceneFixture::SetUp() {
    ASSERT_TRUE(session().isReady());
    dataDir_ = makeTemporaryFolder();
    ASSERT_FALSE(dataDir_.empty());
    engine::Engine::setSettingsStore(engine::SqliteSettingsStore::open(dataDir_));
    // PlatformCalls keeps a plain pointer to the engine's store, so it must be set again whenever
    // that store is replaced, as killStoreAfter and restartOnSameData also do.
    PlatformCalls::setStore(&engine::Engine::settings());
    // Each test has its own fixture object, so the coin starts again from the same seed. The
    // pointer is to a member and must be taken back before the fixture goes.
    reversi::RandomBitSource::install(&random_);
    useLanguage(LanguageChoice::Language::english);

    MainMenu::resetSharedState();
    menuStandIn_ = engine::Scene::create();
    // The lambda holds this fixture's address, which is why TearDown puts an empty opener in its
    // place.
    ReversiGame::setMainMenuOpener(
        [this] { engine::Director::getInstance()->replaceScene(menuStandIn_); });
    // A scene left running by an earlier test in this process leaves first.
    engine::Director::getInstance()->replaceScene(menuStandIn_);
    step(2);
    // Drops the lines and sounds that came from leaving the previous scene, so a test sees only
    // its own.
    takeLog();
    takeSounds();
}

void GameSceneFixture::TearDown() {
    // The game scene leaves first, while the store, coin and host it may still use are in place.
    engine::Director::getInstance()->replaceScene(menuStandIn_);
    step(2);
    ReversiGame::setMainMenuOpener({});
    reversi::RandomBitSource::install(nullptr);
    // Cleared before the engine lets go of the store this pointer leads to.
    PlatformCalls::setStore(nullptr);
    killedStore_ = nullptr;
    engine::Engine::setSettingsStore(nullptr);
    HostBridge::install(nullptr);
    std::error_code ignored;
    // Comes after the store has been given up, since the store's files lie in this folder. The
    // error code keeps a failed removal from throwing.
    std::filesystem::remove_all(dataDir_, ignored);
}

void GameSceneFixture::useLanguage(LanguageChoice::Language language) {
    HostBridge::install(DesktopHost::create(engine::FileUtils::defaultResourcesFolder(), language));
}

// The theme is kept in three places that must agree: the stored choice, the menu's current skin
// and the styling of the game scene. The last is skipped while no game scene exists; setIOS7Skin
// is the modern one.
void GameSceneFixture::switchTheme(Theme theme) {
    const bool classic = theme == Theme::classic;
    PlatformCalls::setClassicSkin(classic);
    MainMenu::setCurrentSkin(classic ? MainMenu::skin_classic : MainMenu::skin_modern);
    if (ReversiGame::sharedInstance() != nullptr) {
        if (classic) {
            ReversiGame::setClassicSkin();
        } else {
            ReversiGame::setIOS7Skin();
        }
    }
}

void GameSceneFixture::openGame(reversi_game mode, const std::string& record, Theme theme) {
    switchTheme(theme);
    storeRecordOf(mode, record);
    enterGame(mode, record);
}

// The theme and the record are written through the ordinary store before the limit starts, so they
// use up none of the writes. With 0, the very first write made while the game opens is refused.
void GameSceneFixture::openGameKilledAfter(int writes, reversi_game mode,
                                           const std::string& record) {
    switchTheme(Theme::modern);
    storeRecordOf(mode, record);
    killStoreAfter(writes);
    enterGame(mode, record);
}

void GameSceneFixture::killStoreAfter(int writes) {
    auto store =
        std::make_unique<KilledSettingsStore>(engine::SqliteSettingsStore::open(dataDir_), writes);
    // The engine takes ownership on the next line; this plain pointer stays only to ask about
    // refused writes, and must be cleared before the engine's store is replaced.
    killedStore_ = store.get();
    engine::Engine::setSettingsStore(std::move(store));
    PlatformCalls::setStore(&engine::Engine::settings());
}

// Using up the last allowed write is not enough: this turns true only when one more is tried.
bool GameSceneFixture::storeKilled() const {
    return killedStore_ != nullptr && killedStore_->refusedWrites() > 0;
}

void GameSceneFixture::restartOnSameData() {
    // The scene leaves while the limited store is still installed, so whatever it writes on its
    // way out is still subject to the limit and cannot reach the disk as if the process had lived
    // on.
    engine::Director::getInstance()->replaceScene(menuStandIn_);
    step(2);
    killedStore_ = nullptr;
    engine::Engine::setSettingsStore(engine::SqliteSettingsStore::open(dataDir_));
    PlatformCalls::setStore(&engine::Engine::settings());
    MainMenu::resetSharedState();
}

void GameSceneFixture::storeRecordOf(reversi_game mode, const std::string& record) {
    // The game start path reads the saved game of the mode: it is stored first.
    const char* key = mode == reversi_cpu           ? "cpuData"
                      : mode == reversi_profy       ? "profyData"
                      : mode == reversi_two_players ? "twolayersData"
                                                    : nullptr;
    // Other modes have no key here; their record reaches the scene only through setCurrentData in
    // enterGame.
    if (key != nullptr) {
        engine::Engine::settings().setStringForKey(key, record);
        // killStoreAfter opens a second store on the same folder, which has to find this record on
        // disk.
        engine::Engine::settings().flush();
    }
}

void GameSceneFixture::enterGame(reversi_game mode, const std::string& record) {
    auto scene = ReversiGame::scene();
    ASSERT_TRUE(scene);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == scene.get()) {
        // Games are opened from the menu: a game still on screen is left first.
        director->replaceScene(menuStandIn_);
        // The same scene object is about to be shown again, so it needs a frame in which to leave
        // before it can enter anew.
        step();
    }
    // Set before the record is replayed; boardAcceptsMove reads this mode too, to tell whether
    // both sides are played by hand.
    MainMenu::setReversiLocation(mode);
    director->replaceScene(scene);
    ReversiGame::setCurrentData(record.c_str());
    step();
    ASSERT_EQ(director->getRunningScene(), scene.get());
}

void GameSceneFixture::leaveToMenu() {
    tapMenuButton();
    advance(0.6);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
}

void GameSceneFixture::leaveWithoutMenuButton() {
    game().menuPressed(true);
    advance(0.6);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());
}

// Gives all effects waiting in the audio engine the present time, so a stamp is exact to a frame
// only if this runs after every frame, as step makes sure.
void GameSceneFixture::collectSounds() {
    const double at = now();
    for (const auto& effect : engine::AudioEngine::getInstance()->takePlayedEffects()) {
        sounds_.push_back(PlayedSound{effect.file, effect.pitch, at});
    }
}

void GameSceneFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        session().stepFrame();
        collectSounds();
    }
}

void GameSceneFixture::advance(double seconds) {
    // Rounded because a quotient such as 0.6 / (1/60) may fall just under 36 and would be cut to
    // 35. Less than half a frame steps nothing.
    step(static_cast<int>(std::lround(seconds / kFrame)));
}

// The condition is tested before each step, so one that already holds costs no frame. The limit is
// engine time, not real time: 10 s is 600 frames, however long they take to draw.
bool GameSceneFixture::advanceUntil(const std::function<bool()>& condition, double limitSeconds) {
    const int limit = static_cast<int>(std::lround(limitSeconds / kFrame));
    for (int frame = 0; frame <= limit; ++frame) {
        if (condition()) {
            return true;
        }
        step();
    }
    return condition();
}

void GameSceneFixture::tap(engine::Vec2 point) {
    // Sounds still waiting from before the touch get their time now, or they would be stamped a
    // frame late and look like answers to it.
    collectSounds();
    session().touchDown(point);
    step();
    session().touchUp(point);
    step();
}

// No frame is stepped here or in touchUp: the caller steps the clock to let the scene react.
void GameSceneFixture::touchDown(engine::Vec2 point) {
    collectSounds();
    session().touchDown(point);
}

void GameSceneFixture::touchUp(engine::Vec2 point) {
    collectSounds();
    session().touchUp(point);
}

// Cells run down the columns: cell / 8 is the column from the left, cell % 8 the row from the top.
// A cell is 76 points wide and 38 leads to its middle. Cell 19 is column 2, row 3, so its middle
// is at boardLeft - 10 + 152 + 38 = boardLeft + 180 and boardTop + 10 - 228 - 38 = boardTop - 256.
engine::Vec2 GameSceneFixture::cellPoint(int cell) const {
    const float left = static_cast<float>(game().boardLeft() - 10);
    const float top = static_cast<float>(game().boardTop() + 10);
    return {left + 76.0f * static_cast<float>(cell / 8) + 38.0f,
            top - 76.0f * static_cast<float>(cell % 8) - 38.0f};
}

void GameSceneFixture::tapCell(int cell) {
    tap(cellPoint(cell));
}

void GameSceneFixture::tapWindowButton(int index) {
    TouchableSprite* button = game().windowButton(index);
    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_NE(button, nullptr);
    // The zero point relative to the anchor is the anchor itself, so the tap follows the button
    // wherever its parents have moved it.
    tap(button->convertToWorldSpaceAR({0.0f, 0.0f}));
}

void GameSceneFixture::tapMenuButton() {
    ASSERT_NE(game().menuButton(), nullptr);
    tap(game().menuButton()->convertToWorldSpaceAR({0.0f, 0.0f}));
}

void GameSceneFixture::tapUndoButton() {
    ASSERT_NE(game().undoButton(), nullptr);
    tap(game().undoButton()->convertToWorldSpaceAR({0.0f, 0.0f}));
}

ReversiGame& GameSceneFixture::game() const {
    ReversiGame* game = ReversiGame::sharedInstance();
    EXPECT_NE(game, nullptr);
    return *game;
}

std::string GameSceneFixture::storedRecord(reversi_game mode) const {
    return savedRecordOf(mode);
}

int GameSceneFixture::storedLevel() const {
    return PlatformCalls::getCpuLevel();
}

void GameSceneFixture::setStoredLevel(int level) {
    PlatformCalls::setCpuLevel(level);
}

bool GameSceneFixture::windowShown() const {
    const TouchableSprite* window = game().messageWindow();
    // Fully open and no longer moving: neither opening nor closing.
    return window != nullptr && window->isVisible() && window->getOpacity() == 255 &&
           window->getNumberOfRunningActions() == 0;
}

// Not the opposite of windowShown: while a window is fading, both can be false.
bool GameSceneFixture::windowGone() const {
    const TouchableSprite* window = game().messageWindow();
    return window == nullptr || !window->isVisible() ||
           window->getOpacity() < TouchableSprite::touchableOpacity;
}

// With two players either side may touch, so whose turn it is matters only in the other modes.
bool GameSceneFixture::boardAcceptsMove() const {
    const bool anySide = MainMenu::getReversiLocation() == reversi_two_players;
    return game().inputEnabled() && !game().moveInProgress() && (anySide || game().yourTurn()) &&
           windowGone();
}

// An empty string also stands for having no title at all.
std::string GameSceneFixture::windowTitle() const {
    return game().windowTitle() != nullptr ? game().windowTitle()->getString() : std::string();
}

std::vector<std::string> GameSceneFixture::takeLog() {
    return engine::takeRecordedLog();
}

std::vector<GameSceneFixture::PlayedSound> GameSceneFixture::takeSounds() {
    // Fetches what was played since the last frame, so a sound made directly by a touch is not
    // missed; the exchange then leaves the list empty for the next call.
    collectSounds();
    return std::exchange(sounds_, {});
}

// Compares whole lines: a part of an entry does not match.
bool GameSceneFixture::logHas(const std::vector<std::string>& log, const std::string& line) const {
    for (const std::string& entry : log) {
        if (entry == line) {
            return true;
        }
    }
    return false;
}

std::size_t GameSceneFixture::listenerCount() const {
    return engine::Director::getInstance()->getEventDispatcher()->listenerCount();
}

double GameSceneFixture::now() const {
    return engine::Director::getInstance()->getTotalTime();
}

int GameSceneFixture::firstLegalCell() const {
    const auto& variants = game().board().variantArr();
    EXPECT_FALSE(variants.empty());
    // Having no legal move fails the test and gives -1, which is not a cell.
    return variants.empty() ? -1 : variants[0];
}

bool GameSceneFixture::playPlayerTurn() {
    tapCell(firstLegalCell());
    // The end of the game is a way out of its own, since a finished game need not accept a move
    // again and the wait would run to its limit. False means that 20 s of engine time, 1200
    // frames, were not enough.
    return advanceUntil([this] { return game().gameOver() || boardAcceptsMove(); }, 20.0);
}

void GameSceneFixture::saveScreenshot(const std::string& fileName) {
    std::string error;
    EXPECT_TRUE(session().saveScreenshot(fileName, error)) << error;
}

engine::Image GameSceneFixture::captureFrame() {
    return session().captureFrame();
}

// Draws a whole frame for each call; to look at many points of one frame, take captureFrame once.
engine::Color4B GameSceneFixture::pixelAt(engine::Vec2 point) {
    const engine::Image frame = captureFrame();
    const engine::Vec2 pixel = engine::Director::getInstance()->convertDesignToPixel(point);
    // A point on the far edge maps one pixel outside: in a frame 160 wide, x = 640 becomes 160 and
    // is brought back to 159.
    const int x = std::clamp(static_cast<int>(pixel.x), 0, frame.width - 1);
    const int y = std::clamp(static_cast<int>(pixel.y), 0, frame.height - 1);
    return frame.empty() ? engine::Color4B{} : frame.pixel(x, y);
}
