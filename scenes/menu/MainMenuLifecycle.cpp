// Building the one menu scene, entering and leaving it, and the calls of the match service.
#include "app/HostHooks.h"
#include "app/LaunchScene.h"
#include "app/PlatformCalls.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/OnlineMatchEvents.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

namespace {

// Every sound of the menu and of the game it opens, loaded while the menu is shown.
constexpr const char* menuSounds[] = {
    "classic_discs1.mp3", "classic_discs2.mp3", "classic_tap.mp3",
    "ios7_discs1.mp3",    "ios7_tap.mp3",       "pop_up.mp3",
    "reversi_lose.mp3",   "reversi_win.mp3",    "theme_fly_in.mp3",
};

void preloadMenuSounds() {
    for (const char* sound : menuSounds) {
        engine::AudioEngine::getInstance()->preloadEffect(sound);
    }
}

// Leaving a game puts the menu scene back and lets the match list bring its page back.
void openMainMenuAfterGame() {
    engine::RefPtr<engine::Scene> menu = MainMenu::scene();
    if (!menu) {
        return;
    }
    engine::Director::getInstance()->replaceScene(menu);
    RollMenu::sharedInstance()->scaleOutToMatch();
}

}  // namespace

MainMenu::MainMenu() = default;

MainMenu::~MainMenu() {
    menuLabels_.clear();
    menuButtons_.clear();
    if (m_sharedMainMenu == this) {
        m_sharedMainMenu = nullptr;
    }
}

engine::RefPtr<engine::Scene> MainMenu::scene() {
    if (!m_sharedScene) {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        if (!scene) {
            engine::log("MainMenu: the menu scene could not be made");
            return nullptr;
        }
        // Kept before the layer is built, so that the layer finds its scene while it builds.
        m_sharedScene = scene;
        engine::RefPtr<MainMenu> layer = create();
        if (!layer) {
            engine::log("MainMenu: the menu could not be built");
            m_sharedScene = nullptr;
            return nullptr;
        }
        scene->addChild(layer);
    }
    return m_sharedScene;
}

void MainMenu::connectToApplication() {
    LaunchScene::setMainMenuMaker([]() { return MainMenu::scene(); });
    LaunchScene::setMainMenuPreparation(MainMenu::picturePreparation());
    // Decoded before the cross-fade, not in its first frame, where the menu enters.
    LaunchScene::setMainMenuWarmUp({&preloadMenuSounds});
    HostHooks::setInMainMenu([]() { return MainMenu::mapIsVisible(); });
    HostHooks::setCloseApp([]() { engine::Director::getInstance()->end(); });
}

engine::RefPtr<MainMenu> MainMenu::create() {
    return engine::makeInitialized<MainMenu>();
}

bool MainMenu::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setSharedInstance(this, m_sharedScene);
    winSize_ = engine::Director::getInstance()->getWinSize();
    winCenter_ = {winSize_.width * 0.5f, winSize_.height * 0.5f};

    menuButtons_.clear();
    messageWindow_.forget();
    logoButton_ = nullptr;
    header_ = nullptr;
    setPreviousLocation(menu_main);
    setCurrentLocation(menu_main);
    setCurrentSkin(skin_none);
    setReversiLocation(reversi_none);

    initLabels();
    // A fresh installation starts in the modern theme.
    if (PlatformCalls::isClassicSkin()) {
        setCurrentSkin(skin_classic);
        setClassicSkin();
    } else {
        setCurrentSkin(skin_modern);
        setIOS7Skin();
    }

    // Both exist before the first game is chosen.
    RollMenu::sharedInstance();
    ReversiGame::scene();
    // What the match service reports reaches the list, this menu and the game from now on.
    OnlineMatchEvents::install();
    ReversiGame::setMainMenuOpener(openMainMenuAfterGame);
    return true;
}

void MainMenu::onEnter() {
    engine::Layer::onEnter();
    preloadMenuSounds();
}

void MainMenu::onExit() {
    for (const char* sound : menuSounds) {
        engine::AudioEngine::getInstance()->unloadEffect(sound);
    }
    engine::Layer::onExit();
}

bool MainMenu::onTouchBegan(engine::Touch*) {
    return true;
}

void MainMenu::onTouchMoved(engine::Touch*) {}

void MainMenu::reversiSendData(const char* data) {
    engine::log("Reversi: Send data.");
    engine::Director* director = engine::Director::getInstance();
    const bool gameShown = director->getRunningScene() == ReversiGame::getSharedScene() &&
                           ReversiGame::getSharedScene() != nullptr;
    if (data != nullptr) {
        if (!gameShown) {
            director->replaceScene(ReversiGame::scene());
            GameCenter::startReversiGame();
        }
        ReversiGame::setCurrentData(data);
    } else if (!gameShown) {
        RollMenu::sharedInstance()->newGameCreated();
    }
}

void MainMenu::loadMatches() {
    GameCenter::loadMatches();
}

void MainMenu::haveNewEvents() {}
