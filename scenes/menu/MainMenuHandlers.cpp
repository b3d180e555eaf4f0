// What the menu's controls do: starting a mode, changing pages, and the link and service
// buttons.
#include "app/PlatformCalls.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuLinks.h"
#include "scenes/menu/SavedGames.h"

using namespace engine::steps;

bool MainMenu::ignoresItemPress() const {
    // The hidden items of the modern theme page stay live, and one of them lies under the
    // caption of the classic picture: a second tap there must not go back to the main page in
    // the middle of the switch. A window takes touches only once it has popped half in, and
    // the items lock only when the start of a game takes its first frame: a second item
    // tapped a frame or two after the first would start another game past them.
    const RollMenu* list = RollMenu::existingInstance();
    return themeSwitchRunning_ || windowIsShowing() || (list != nullptr && list->isStartingGame());
}

void MainMenu::startMode(reversi_game mode, std::size_t itemIndex) {
    setReversiLocation(mode);
    const std::string record = savedRecordOf(mode);
    if (!record.empty() && itemIndex < menuButtons_.size()) {
        showNewGameOrContinueOldMessage(menuButtons_[itemIndex].get());
    } else {
        RollMenu::sharedInstance()->createNewGame(false);
    }
}

void MainMenu::onePlayerPressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() == menu_main) {
        startMode(reversi_cpu, 0);
    }
}

void MainMenu::twoPlayersPressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() == menu_main) {
        startMode(reversi_two_players, 1);
    }
}

void MainMenu::internetGamePressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() == menu_main) {
        startMode(reversi_profy, 2);
    }
}

void MainMenu::menuPressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    switch (getCurrentLocation()) {
        case menu_main:
            // A lesson is never saved, so there is nothing to continue.
            setReversiLocation(reversi_lesson);
            RollMenu::sharedInstance()->createNewGame(false);
            break;
        case menu_themes:
        case menu_settings:
            PlatformCalls::showFlurry();
            setPreviousLocation(getCurrentLocation());
            setCurrentLocation(menu_main);
            fadeOutInLabels(0);
            break;
        case menu_matches: {
            PlatformCalls::showFlurry();
            const bool classic = getCurrentSkin() == skin_classic;
            if (header_) {
                const float hh = header_->getContentSize().height;
                const engine::Vec2 home(winCenter_.x, winCenter_.y + 215 + hh / 2);
                if (classic) {
                    header_->runAction(sequence(
                        {delay(0.5f),
                         easeOut(moveTo(0.5f, {winCenter_.x, winSize_.height + hh / 2}), 2),
                         opacityNow(0), place(home)}));
                } else {
                    header_->runAction(sequence({delay(0.5f), easeOut(moveTo(0.5f, home), 2)}));
                }
            }
            if (bottomPanel_) {
                const float ph = bottomPanel_->getContentSize().height;
                bottomPanel_->runAction(easeOut(moveTo(0.5f, {winCenter_.x, -ph / 2}), 2));
            }
            if (RollMenu* list = RollMenu::existingInstance()) {
                list->fadeOut(0);
            }
            if (matchNotice_) {
                matchNotice_->stopAllActions();
                matchNotice_->runAction(sequence({engine::steps::fadeOut(0.3f), hide()}));
            }
            setPreviousLocation(menu_matches);
            setCurrentLocation(menu_main);
            fadeOutInLabels(0.5f);
            break;
        }
        default:
            break;
    }
}

void MainMenu::extrasPressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() == menu_main) {
        setCurrentLocation(menu_themes);
        fadeOutLabels();
    }
}

void MainMenu::settingsPressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() == menu_main) {
        setCurrentLocation(menu_settings);
        fadeOutLabels();
    }
}

void MainMenu::gameCenterPressed() {
    playTapSound();
    GameCenter::showLeaderboardForCategory(MenuLinks::leaderboardId);
}

void MainMenu::aboutPressed() {}

void MainMenu::facebookPressed() {
    engine::log("Facebook pressed.");
}

void MainMenu::twitterPressed() {
    engine::log("Twitter pressed.");
}

void MainMenu::goToTallowby() {
    PlatformCalls::OpenURL(MenuLinks::makerSite);
}

void MainMenu::promo1Pressed() {
    playTapSound();
    engine::log("MainMenu: promo1Pressed");
}

void MainMenu::promo2Pressed() {
    playTapSound();
    engine::log("MainMenu: promo2Pressed");
    PlatformCalls::OpenURL(MenuLinks::storePages[0]);
}

void MainMenu::promo3Pressed() {
    playTapSound();
    engine::log("MainMenu: promo3Pressed");
    PlatformCalls::OpenURL(MenuLinks::storePages[1]);
}

void MainMenu::promo4Pressed() {
    playTapSound();
    engine::log("MainMenu: promo4Pressed");
    PlatformCalls::OpenURL(MenuLinks::storePages[2]);
}

void MainMenu::promo5Pressed() {
    playTapSound();
    engine::log("MainMenu: promo5Pressed");
    PlatformCalls::OpenURL(MenuLinks::storePages[3]);
}

void MainMenu::destroyTap(engine::Sprite* sprite) {
    if (sprite == nullptr) {
        return;
    }
    engine::RefPtr<engine::Sprite> kept(sprite);
    sprite->removeAllChildren(true);
    sprite->setOpacity(0);
    if (sprite->getParent() == this) {
        removeChild(sprite, true);
    }
}
