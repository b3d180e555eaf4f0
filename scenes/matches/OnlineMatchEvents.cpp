/*
 * Turns match service callbacks into changes of the match list, the menu's windows and the running
 * board. A single instance is created by install and registered as GameCenter's listener, while an
 * invitation code may wait separately until the service is online and has a player. Window and
 * notice callbacks pass through menuOnMatchPage and so show nothing elsewhere, whereas board
 * changes first need boardShowsMatch, which relies on the identifier stored by matchOpened.
 */
#include "scenes/matches/OnlineMatchEvents.h"

#include <cctype>
#include <optional>
#include <utility>

#include "app/Localization.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/InvitationCode.h"
#include "scenes/matches/MatchServiceReasons.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

namespace {

// Built on first use and independent of the installed instance, so a code can be stored before
// install and survives uninstall.
std::string& pendingCode() {
    static std::string code;
    return code;
}

std::unique_ptr<OnlineMatchEvents>& installedEvents() {
    static std::unique_ptr<OnlineMatchEvents> events;
    return events;
}

// The null test matters: without it, no running scene and a game scene not yet made would compare
// equal.
bool gameSceneRuns() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr && running == ReversiGame::scene().get();
}

// The menu shows its windows and notices only on the match page.
MainMenu* menuOnMatchPage() {
    MainMenu* menu = MainMenu::sharedInstance();
    if (menu == nullptr || MainMenu::getCurrentLocation() != MainMenu::menu_matches ||
        gameSceneRuns()) {
        return nullptr;
    }
    return menu;
}

}  // namespace

// Calling it again keeps the existing instance and its state, but registers it again and retries
// the waiting code.
void OnlineMatchEvents::install() {
    if (!installedEvents()) {
        installedEvents() = std::make_unique<OnlineMatchEvents>();
    }
    GameCenter::setListener(installedEvents().get());
    acceptPendingInvitation();
}

// Text that yields no code becomes an empty string, which also discards a code stored earlier.
void OnlineMatchEvents::setPendingInvitation(const std::string& code) {
    pendingCode() = invitationCodeOf(code);
}

const std::string& OnlineMatchEvents::pendingInvitation() {
    return pendingCode();
}

// The code is taken out before the request is sent, so each stored code is sent once and a nested
// call finds nothing left. When a condition fails the code stays for a later try.
bool OnlineMatchEvents::acceptPendingInvitation() {
    if (pendingCode().empty() || !GameCenter::isOnline() || !GameCenter::hasPlayer()) {
        return false;
    }
    const std::string code = std::exchange(pendingCode(), std::string());
    GameCenter::acceptInvitationCode(code);
    return true;
}

std::string OnlineMatchEvents::invitationCodeOf(const std::string& codeOrLink) {
    return invitationCodeFrom(codeOrLink).value_or(std::string());
}

void OnlineMatchEvents::uninstall() {
    if (installedEvents()) {
        // The listener is cleared before the object is destroyed, so GameCenter is not left with a
        // dangling pointer.
        GameCenter::setListener(nullptr);
        installedEvents().reset();
    }
}

OnlineMatchEvents* OnlineMatchEvents::instance() {
    return installedEvents().get();
}

// The identifier alone is not enough, since it stays set after the player leaves the board; the
// online location and the running game scene must agree too.
bool OnlineMatchEvents::boardShowsMatch(const std::string& matchId) const {
    return !openMatchId_.empty() && matchId == openMatchId_ &&
           MainMenu::getReversiLocation() == reversi_online && gameSceneRuns();
}

void OnlineMatchEvents::playerNeeded() {
    if (MainMenu* menu = menuOnMatchPage()) {
        if (menu->onlineWindow() != MainMenu::OnlineWindow::name) {
            menu->showNamePrompt();
        }
    }
}

void OnlineMatchEvents::playerRegistered(const std::string& name) {
    engine::log("Online: playing as %s", name.c_str());
    MainMenu* menu = MainMenu::sharedInstance();
    if (menu == nullptr) {
        return;
    }
    // The name window is closed whichever page is current, unlike the callbacks that go through
    // menuOnMatchPage. With no menu the method has already returned, and a waiting code stays
    // stored.
    if (menu->onlineWindow() == MainMenu::OnlineWindow::name) {
        menu->closeOnlineWindow();
    }
    acceptPendingInvitation();
}

void OnlineMatchEvents::registrationFailed(const std::string& reasonKey) {
    if (MainMenu* menu = menuOnMatchPage()) {
        // An empty reason falls back to the general failure text, so the prompt is given a reason
        // either way.
        menu->showNamePrompt(reasonKey.empty() ? MatchServiceReasons::failed : reasonKey);
    }
}

void OnlineMatchEvents::newGameChoicesRequested() {
    if (MainMenu* menu = menuOnMatchPage()) {
        menu->showNewGameChoices();
    }
}

// The list is refreshed for any match, the board only for the one it shows. A record equal to the
// one on the board ends the method, so a repeated update does not replay anything.
void OnlineMatchEvents::matchUpdated(const std::string& matchId) {
    RollMenu* list = RollMenu::sharedInstance();
    list->dataRefreshed(matchId.c_str());
    const std::string name = GameCenter::getEnemyNameForMatch(matchId.c_str());
    list->setEnemyNameForMatch(matchId.c_str(), name.empty() ? nullptr : name.c_str());

    if (!boardShowsMatch(matchId)) {
        return;
    }
    ReversiGame* game = ReversiGame::sharedInstance();
    const std::optional<std::string> record = GameCenter::getMatchData(matchId.c_str());
    if (game == nullptr || !record || *record == game->currentRecord()) {
        return;
    }
    // One move more is played on the board; any other change (the service put its own record
    // in place of ours) rebuilds the position.
    const std::string& shown = game->currentRecord();
    // With 10 characters shown, a record of 11 that starts with the same 10 is one more move. A
    // record of 12, or one of 11 that differs earlier, is replayed whole.
    const bool oneMoreMove =
        record->size() == shown.size() + 1 && record->compare(0, shown.size(), shown) == 0;
    if (!oneMoreMove) {
        // The replay is requested before the record is handed over, so the request is in place
        // when the new data arrives.
        game->requestFullReplay();
    }
    ReversiGame::setCurrentData(record->c_str());
}

void OnlineMatchEvents::matchRemoved(const std::string& matchId) {
    if (RollMenu* list = RollMenu::existingInstance()) {
        list->matchRemoved(matchId.c_str());
    }
}

void OnlineMatchEvents::matchesLoaded() {
    if (RollMenu* list = RollMenu::existingInstance()) {
        list->dataLoaded();
    }
}

// The identifier and location are set before the record is sent, so an update arriving from then
// on can already be matched to this board.
void OnlineMatchEvents::matchOpened(const std::string& matchId, const std::string& record) {
    openMatchId_ = matchId;
    MainMenu::setReversiLocation(reversi_online);
    // A match opened from the board again (a rematch) is replayed whole.
    if (gameSceneRuns()) {
        if (ReversiGame* game = ReversiGame::sharedInstance()) {
            game->requestFullReplay();
        }
    }
    MainMenu::reversiSendData(record.c_str());
}

void OnlineMatchEvents::opponentQuit(const std::string& matchId) {
    if (boardShowsMatch(matchId)) {
        ReversiGame::enemyQuitFromGame();
    }
}

void OnlineMatchEvents::invitationLinkReady(const std::string& link) {
    if (MainMenu* menu = menuOnMatchPage()) {
        menu->showInvitationLink(link);
    }
}

void OnlineMatchEvents::requestFailed(const std::string& reasonKey) {
    MainMenu* menu = menuOnMatchPage();
    if (menu == nullptr) {
        engine::log("Online: a request failed: %s", reasonKey.c_str());
        return;
    }
    // An invitation by name that found nobody is mended in its own window.
    if (reasonKey == MatchServiceReasons::noSuchPlayer ||
        reasonKey == MatchServiceReasons::ownInvitation) {
        menu->showInviteByName(reasonKey);
        return;
    }
    // A link window still open is closed before the problem is shown.
    if (menu->onlineWindow() == MainMenu::OnlineWindow::link) {
        menu->closeOnlineWindow();
    }
    menu->showMatchProblem(reasonKey);
}

void OnlineMatchEvents::connectionChanged(bool connected) {
    // The state is stored before the menu is looked up, so a loss during play is remembered: if
    // the connection returns while the match page is shown, its notice still appears. A repeated
    // connected report shows nothing.
    const bool wasLost = disconnected_;
    disconnected_ = !connected;
    MainMenu* menu = menuOnMatchPage();
    if (menu == nullptr) {
        return;
    }
    if (!connected) {
        menu->showMatchNotice(Localization::getString("CONNECTION_LOST"), true);
    } else if (wasLost) {
        menu->showMatchNotice(Localization::getString("CONNECTION_BACK"), false);
    }
}
