// The menu values the whole game shares. They are kept class-wide, so a reader that runs
// before the menu is built (a test, a host call during start-up) gets the values of a freshly
// built menu instead of reaching through a missing menu.
#include <string>
#include <utility>

#include "app/Localization.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "scenes/menu/MainMenu.h"

namespace {

// The defaults here are also what resetSharedState() restores, because it assigns a freshly made
// copy. A field added with its own default is therefore reset too, with no further code.
struct SharedMenuState {
    reversi_game reversiLocation = reversi_none;
    int currentSkin = MainMenu::skin_none;
    int currentLocation = MainMenu::menu_main;
    int previousLocation = MainMenu::menu_main;
};

// The struct is built on the first call, so code that runs during static initialisation still
// finds finished values. The setters write through the returned reference.
SharedMenuState& state() {
    static SharedMenuState shared;
    return shared;
}

}  // namespace

engine::RefPtr<engine::Scene> MainMenu::m_sharedScene;
MainMenu* MainMenu::m_sharedMainMenu = nullptr;

MainMenu* MainMenu::sharedInstance() {
    return m_sharedMainMenu;
}

// The two are replaced together because mapIsVisible() needs both. The scene is held through a
// RefPtr, while the menu is a plain pointer that does not keep it alive.
void MainMenu::setSharedInstance(MainMenu* menu, engine::RefPtr<engine::Scene> scene) {
    m_sharedMainMenu = menu;
    m_sharedScene = std::move(scene);
}

reversi_game MainMenu::getReversiLocation() {
    return state().reversiLocation;
}
void MainMenu::setReversiLocation(reversi_game location) {
    state().reversiLocation = location;
}
int MainMenu::getCurrentSkin() {
    return state().currentSkin;
}
int MainMenu::getCurrentLocation() {
    return state().currentLocation;
}
int MainMenu::getPreviousLocation() {
    return state().previousLocation;
}
void MainMenu::setCurrentSkin(int skin) {
    state().currentSkin = skin;
}
// This leaves previousLocation untouched, so a caller that wants to go back must store the old
// location itself through setPreviousLocation().
void MainMenu::setCurrentLocation(int location) {
    state().currentLocation = location;
}
void MainMenu::setPreviousLocation(int location) {
    state().previousLocation = location;
}

// Restores the skin and the locations, but leaves the shared menu and scene pointers as they are.
void MainMenu::resetSharedState() {
    state() = SharedMenuState{};
}

// Any skin other than skin_modern gets the classic tap, including skin_none before a theme is
// chosen.
void MainMenu::playTapSound() {
    const char* tap = state().currentSkin != skin_modern ? "classic_tap.mp3" : "ios7_tap.mp3";
    engine::AudioEngine::getInstance()->playEffect(tap, false, 1.0f, 0.0f, 1.0f);
}

bool MainMenu::isEnglishLanguage() {
    return Localization::getString("LANGUAGE_ISO") == "EN";
}

bool MainMenu::isRussianLanguage() {
    return Localization::getString("LANGUAGE_ISO") == "RU";
}

// The running scene is compared by identity with the stored one, so another scene on top makes
// this false even while currentLocation is still menu_main.
bool MainMenu::mapIsVisible() {
    if (m_sharedMainMenu == nullptr || !m_sharedScene) {
        return false;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr && running == m_sharedScene.get() &&
           state().currentLocation == menu_main;
}
