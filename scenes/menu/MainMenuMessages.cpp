// The menu's messages: the new-game-or-continue prompt and the share window.
#include "app/Localization.h"
#include "scenes/matches/MiniPreview.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"

namespace {

// Both files of messages pick from these by theme: body text is regular in the classic theme and
// light in the modern one. The ultra light cut serves the large modern titles.
constexpr const char* boldFont = "HelveticaNeueBold.ttf";
constexpr const char* regularFont = "HelveticaNeue.ttf";
constexpr const char* lightFont = "HelveticaNeueLight.ttf";
constexpr const char* ultraLightFont = "HelveticaNeueUltraLight.ttf";

}  // namespace

// Reached from startMode, which has already set the game location, so neither answer has to pass
// the mode on. The title is found by comparing the pressed button with entries 0 and 2 of
// menuButtons_. Entry 1, and a pointer that matches neither, keeps the two players title.
void MainMenu::showNewGameOrContinueOldMessage(TouchableSprite* itemButton) {
    const char* titleKey = "TWO_PLAYERS_GAME_TITLE";
    if (!menuButtons_.empty() && itemButton == menuButtons_[0].get()) {
        titleKey = "ONE_PLAYER_GAME_TITLE";
    } else if (menuButtons_.size() > 2 && itemButton == menuButtons_[2].get()) {
        titleKey = "PROFY_PLAYER_GAME_TITLE";
    }
    const std::string title = Localization::getString(titleKey);
    const std::string body = Localization::getString("NEW_GAME_OR_OLD");
    const std::string newGame = Localization::getString("NEW_GAME");
    const std::string continueGame = Localization::getString("CONTINUE_BUTTON");
    // The last text belongs to the second button. Where a window has one button the caller passes
    // null there and true as the second flag. The texts are handed over by address, so they are
    // named locals and not temporaries.
    initMessageWindowGraphic(true, false, &title, &body, &newGame, &continueGame);
    if (!messageWindow_.built()) {
        return;
    }

    styleMessageTexts(35, 40);

    // The window swallows every touch around it, so one of the two answers has to be given.
    if (messageWindow_.button1()) {
        // Setting an ended action replaces the one the builder gave the button. The argument is
        // true because a window is up here; startMode passes false when it starts a game directly.
        messageWindow_.button1()->setEndedAction(
            [](engine::Node*) { RollMenu::sharedInstance()->createNewGame(true); });
    }
    if (messageWindow_.button2()) {
        messageWindow_.button2()->setEndedAction(
            [](engine::Node*) { RollMenu::sharedInstance()->continueOldGame(true); });
    }
    showWindow(messageWindow_.window(), 0);
}

// The body and title of the menu's plain messages; only the height of the body differs.
void MainMenu::styleMessageTexts(float modernTextAbove, float classicTextAbove) {
    const bool classic = getCurrentSkin() == skin_classic;
    // The window has to be built before this is called, since it is used without a test; callers
    // return early when built() is false. Positions follow from its size: in a window 400 high, a
    // modern offset of 35 puts the body at 235.
    const engine::Size w = messageWindow_.window()->getContentSize();
    if (messageWindow_.text()) {
        messageWindow_.text()->setChildFontName(classic ? regularFont : lightFont);
        messageWindow_.text()->setChildFontSize(30);
        messageWindow_.text()->setInterLineSize(-2);
        messageWindow_.text()->setPosition(
            w.width / 2, w.height / 2 + (classic ? classicTextAbove : modernTextAbove));
    }
    if (messageWindow_.title()) {
        menu_widgets::restyle(messageWindow_.title(), boldFont, 34,
                              classic ? engine::Color3B::white() : engine::Color3B::black());
        messageWindow_.title()->setPosition(w.width / 2, w.height - (classic ? 42 : 50));
    }
}

// Asks about an invitation to a match. A null preview, or a window that could not be built, ends
// the call with nothing shown and neither answer given to the list.
void MainMenu::showInviteMessage(MiniPreview* preview) {
    if (preview == nullptr) {
        return;
    }
    const std::string title = Localization::getString("INVITATION_TITLE");
    // The opponent's name and the invitation, one blank between them (also for an empty name).
    const std::string body =
        preview->getEnemyName() + " " + Localization::getString("INVITATION_TEXT");
    const std::string accept = Localization::getString("ACCEPT_BUTTON");
    const std::string decline = Localization::getString("DECLINE_BUTTON");
    initMessageWindowGraphic(true, false, &title, &body, &accept, &decline);
    if (!messageWindow_.built()) {
        return;
    }
    styleMessageTexts(35, 40);
    // Each action copies this reference, so the preview stays alive until the buttons drop their
    // actions, even if the list lets go of it while the question is open.
    engine::RefPtr<MiniPreview> kept(preview);
    if (messageWindow_.button1()) {
        messageWindow_.button1()->setEndedAction(
            [kept](engine::Node*) { RollMenu::sharedInstance()->acceptInvitation(kept.get()); });
    }
    if (messageWindow_.button2()) {
        messageWindow_.button2()->setEndedAction(
            [kept](engine::Node*) { RollMenu::sharedInstance()->declineInvitation(kept.get()); });
    }
    showWindow(messageWindow_.window(), 0);
}

void MainMenu::showQuitGameMessage(MiniPreview* preview) {
    showConfirmation(preview, "QUIT_GAME_TITLE", false);
}

void MainMenu::showRemoveGameMessage(MiniPreview* preview) {
    showConfirmation(preview, "REMOVE_GAME_TITLE", true);
}

// Quitting and removing differ in the title and in what "yes" does. The flag is copied into the
// button's action, because the choice is made at the tap, after this call has returned.
void MainMenu::showConfirmation(MiniPreview* preview, const char* titleKey, bool remove) {
    if (preview == nullptr) {
        return;
    }
    const std::string title = Localization::getString(titleKey);
    const std::string body = Localization::getString("ARE_YOU_SURE");
    const std::string yes = Localization::getString("YES_BUTTON");
    const std::string no = Localization::getString("NO_BUTTON");
    initMessageWindowGraphic(true, false, &title, &body, &yes, &no);
    if (!messageWindow_.built()) {
        return;
    }
    // The offsets are 15 less than in the other two-button messages, so the short question sits
    // nearer the middle of the window.
    styleMessageTexts(20, 25);
    // "No" keeps the builder's default: it closes the window and leaves the match alone.
    engine::RefPtr<MiniPreview> kept(preview);
    if (messageWindow_.button1()) {
        messageWindow_.button1()->setEndedAction([kept, remove](engine::Node*) {
            if (remove) {
                RollMenu::sharedInstance()->removeGame(kept.get());
            } else {
                RollMenu::sharedInstance()->quitGame(kept.get());
            }
        });
    }
    showWindow(messageWindow_.window(), 0);
}

// The title reuses the string EXTRAS_BUTTON_4. The single button gets no action here and keeps the
// builder's default.
void MainMenu::showShareMessage() {
    const std::string title = Localization::getString("EXTRAS_BUTTON_" + std::to_string(4));
    const std::string body = Localization::getString("SHARE_TEXT");
    const std::string close = Localization::getString("CLOSE_BUTTON");
    initMessageWindowGraphic(false, true, &title, &body, &close, nullptr);
    if (!messageWindow_.built()) {
        return;
    }

    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Size w = messageWindow_.window()->getContentSize();
    if (messageWindow_.text()) {
        messageWindow_.text()->setChildFontName(classic ? regularFont : lightFont);
        messageWindow_.text()->setChildFontSize(30);
        messageWindow_.text()->setInterLineSize(-6);
        // The body goes 18 below the middle, not above it as styleMessageTexts would put it, which
        // is why this window sets its texts itself.
        messageWindow_.text()->setPosition(w.width / 2, w.height / 2 - 18);
    }
    if (messageWindow_.title()) {
        if (classic) {
            menu_widgets::restyle(messageWindow_.title(), boldFont, 48, engine::Color3B::white());
        } else {
            menu_widgets::restyle(messageWindow_.title(), ultraLightFont, 72,
                                  engine::Color3B::red());
        }
        messageWindow_.title()->setPosition(w.width / 2, w.height - (classic ? 42 : 50));
    }
    // Visibility and touch status are separate switches, so both have to be turned on. Either
    // button may be missing, and the other then still appears.
    for (TouchableSprite* share : {facebookButton_.get(), twitterButton_.get()}) {
        if (share != nullptr) {
            share->setVisible(true);
            share->setStatus(true);
        }
    }
    showWindow(messageWindow_.window(), 0);
}
