// The way into a game and back: every mode's game is opened here, after the menu has had the
// time to fade its page out.
#include "engine/runtime/Director.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/SavedGames.h"

using namespace engine::steps;

namespace {

// Marks the wait before a game opens on the list's carrier.
constexpr int openGameTag = 4401;

}  // namespace

void RollMenu::createNewGame(bool closeWindow) {
    startGame(closeWindow, true);
}

void RollMenu::continueOldGame(bool closeWindow) {
    startGame(closeWindow, false);
}

void RollMenu::startGame(bool closeWindow, bool fromTheStart) {
    // One game at a time: a second answer that came in the same frame as the first does
    // nothing.
    if (isStartingGame()) {
        return;
    }
    MainMenu* menu = MainMenu::sharedInstance();
    if (menu != nullptr) {
        menu->disarmWindowButtons();
        menu->fadeOutLabels();
    }
    if (fromTheStart) {
        clearSavedRecordOf(MainMenu::getReversiLocation());
    }
    // A window left standing with its buttons disarmed would take every touch of the menu
    // once the game gives it back.
    if (menu != nullptr && (closeWindow || menu->windowIsShowing())) {
        menu->closeWindow(menu->messageWindow());
    }
    openAfter(closeWindow ? openDelayAfterWindow : openDelay);
}

bool RollMenu::isStartingGame() const {
    // The wait ends with the opening of the game, or with the menu if it is left before.
    return carrier_ && carrier_->getActionByTag(openGameTag) != nullptr;
}

void RollMenu::openAfter(float seconds) {
    if (!carrier_) {
        return;
    }
    engine::Action* wait =
        carrier_->runAction(sequence({delay(seconds), call([this]() { openReversiGame(); })}));
    if (wait != nullptr) {
        wait->setTag(openGameTag);
    }
}

void RollMenu::openReversiGame() {
    const std::string record = savedRecordOf(MainMenu::getReversiLocation());
    engine::Director* director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> game = ReversiGame::scene();
    if (!game) {
        return;
    }
    if (director->getRunningScene() != game.get()) {
        if (MainMenu* menu = MainMenu::sharedInstance()) {
            menu->hideDiscs();
        }
        director->replaceScene(game);
        GameCenter::startReversiGame();
    }
    ReversiGame::setCurrentData(record.c_str());
}

void RollMenu::scaleOutToMatch() {
    MainMenu* menu = MainMenu::sharedInstance();
    if (menu == nullptr) {
        return;
    }
    if (MainMenu::getCurrentLocation() == MainMenu::menu_matches &&
        MainMenu::getReversiLocation() == reversi_online) {
        // Zooming back out of an online match belongs to the list.
        zoomOutOfMatch();
        return;
    }
    menu->fadeInLabels();
}
