// The way into online matches: the main page's entry to the match page, the short notices of
// that page, and the windows of the online service: the player's name, the new match's three
// choices, the name of the player to invite and the invitation link.
#include "app/HostBridge.h"
#include "app/Localization.h"
#include "engine/actions/ActionSteps.h"
#include "engine/base/Log.h"
#include "engine/nodes/LayerColor.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MatchServiceReasons.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/MenuWidgets.h"

using menu_widgets::ButtonLook;
using namespace engine::steps;

namespace {

constexpr const char* boldFont = "HelveticaNeueBold.ttf";
constexpr const char* regularFont = "HelveticaNeue.ttf";
constexpr const char* lightFont = "HelveticaNeueLight.ttf";
constexpr const char* ultraLightFont = "HelveticaNeueUltraLight.ttf";

// The globe sits in the top left corner as the gear does in the top right.
constexpr float cornerInset = 64;
// The longest display name the server takes.
constexpr std::size_t nameLimit = 24;
// The field for a name, in the window's own coordinates.
constexpr float fieldWidth = 400;
// How long a passing notice stays on the match page.
constexpr float noticeSeconds = 3.0f;

// A key the string tables do not know (an unexpected answer of the server) still says that
// something went wrong, in the player's language.
std::string reasonText(const std::string& key) {
    // An unknown key comes back from the table as itself. For a key "x" the text is "x" too, the
    // comparison matches, and the general failure text is returned instead of the raw key.
    const std::string text = Localization::getString(key);
    if (key.empty() || text.empty() || text == key) {
        return Localization::getString(MatchServiceReasons::failed);
    }
    return text;
}

}  // namespace

// Gathers the gear, the globe and the globe's caption as plain pointers that own nothing. Controls
// that were not made are left out, so the caller gets no null entries, but it can't rely on a
// fixed length or position.
std::vector<engine::Node*> MainMenu::cornerControls() const {
    std::vector<engine::Node*> corners;
    for (engine::Node* node : {static_cast<engine::Node*>(settingsButton_.get()),
                               static_cast<engine::Node*>(onlineButton_.get()),
                               static_cast<engine::Node*>(onlineLabel_.get())}) {
        if (node != nullptr) {
            corners.push_back(node);
        }
    }
    return corners;
}

void MainMenu::makeOnlineControls(bool classic) {
    const char* globe = classic ? "classic_online.png" : "modern_online.png";
    // Lit by its own picture, as the gear: the switch back reports the end of a press.
    onlineButton_ =
        menu_widgets::button(ButtonLook(globe).lit(globe).extraArea(40, 60).priority(3));
    if (!onlineButton_) {
        return;
    }
    // With an inset of 64 the globe's position is 64 from the left edge and 64 below the top,
    // whatever the window size.
    const engine::Vec2 place(cornerInset, winSize_.height - cornerInset);
    onlineButton_->setPosition(place);
    // The caption under the globe belongs to its touch area.
    onlineButton_->setTouchAnchorPoint({0.5f, 1.0f});
    TouchableSprite* globeButton = onlineButton_.get();
    globeButton->setBeganAction([](engine::Node* node) { node->setColor({170, 170, 170}); });
    globeButton->setCanceledAction(
        [](engine::Node* node) { node->setColor(engine::Color3B::white()); });
    menu_widgets::onTap(globeButton, [this]() { onlinePressed(); });
    addChild(onlineButton_, 3);
    // The list is addressed by position: startMode uses 0, 1 and 2 for the three modes, and the
    // new-game prompt compares with 0 and 2. The globe therefore has to be appended after those
    // items, or the indices shift.
    menuButtons_.push_back(onlineButton_);

    onlineLabel_ = classic ? menu_widgets::label(Localization::getString("ONLINE_BUTTON"), boldFont,
                                                 22, engine::Color3B::white())
                           : menu_widgets::label(Localization::getString("ONLINE_BUTTON"),
                                                 lightFont, 24, engine::Color3B::black());
    if (onlineLabel_) {
        // Leaves a gap of 4 between globe and caption. With a globe 80 high and a caption 28 high,
        // below is 44 and the caption's middle lies 44 + 14 = 58 under the globe's middle.
        const float below = onlineButton_->getContentSize().height / 2 + 4;
        onlineLabel_->setPosition(place.x,
                                  place.y - below - onlineLabel_->getContentSize().height / 2);
        addChild(onlineLabel_, 3);
    }
}

// Opens the match page and then takes one of three ways. Without a connection it shows a lasting
// notice and loads nothing; without a registered player it plans the name prompt and still loads;
// otherwise it just loads the matches.
void MainMenu::onlinePressed() {
    if (ignoresItemPress()) {
        return;
    }
    playTapSound();
    if (getCurrentLocation() != menu_main) {
        return;
    }
    setCurrentLocation(menu_matches);
    fadeOutLabels();
    // The page has slid in by then.
    constexpr float pageShown = 0.95f;
    if (!GameCenter::isOnline()) {
        // The location is tested again when the delay ends, because the player may have gone back
        // to the main page within those 0.95 seconds, and the notice belongs to the match page.
        runAction(sequence({delay(pageShown), call([this]() {
                                if (getCurrentLocation() == menu_matches) {
                                    showMatchNotice(Localization::getString("NO_SERVER"), true);
                                }
                            })}));
        return;
    }
    if (!GameCenter::hasPlayer()) {
        // Besides the page, the callback checks for a window: one opened during the delay would
        // otherwise be refilled with the name prompt under the player's hands.
        runAction(sequence({delay(pageShown), call([this]() {
                                if (getCurrentLocation() == menu_matches && !windowIsShowing()) {
                                    showNamePrompt();
                                }
                            })}));
    }
    GameCenter::loadMatches();
}

// One label serves all notices, so a new text takes the place of the old one. It is made at the
// first notice, in the font and colour of the theme current at that moment.
void MainMenu::showMatchNotice(const std::string& text, bool lasting) {
    const bool classic = getCurrentSkin() == skin_classic;
    if (!matchNotice_) {
        matchNotice_ = classic
                           ? menu_widgets::label(text, boldFont, 24, engine::Color3B::white())
                           : menu_widgets::label(text, regularFont, 24, engine::Color3B::black());
        if (!matchNotice_) {
            return;
        }
        // Over the list and under the window's dimming.
        addChild(matchNotice_, 3);
        matchNotice_->setHorizontalAlignment(engine::TextHAlignment::center);
    }
    matchNotice_->setString(text);
    // Above the bottom panel of the match page.
    const float panelTop =
        bottomPanel_ ? bottomPanel_->getContentSize().height - (classic ? 88 : 8) : 0;
    // Placed after the text is set, since the label's height depends on it. A classic panel 150
    // high gives panelTop 62, so the label's lower edge sits at 86.
    matchNotice_->setPosition(winCenter_.x,
                              panelTop + 24 + matchNotice_->getContentSize().height / 2);
    // An earlier passing notice may still have its fade-out and hide ahead of it. Without this
    // stop they would run on and take the new text away.
    matchNotice_->stopAllActions();
    matchNotice_->setVisible(true);
    matchNotice_->setOpacity(0);
    // A lasting notice stays until another replaces it or menuPressed fades it out on leaving the
    // page. A passing one is gone after 0.3 + 3 + 0.5 = 3.8 seconds.
    if (lasting) {
        matchNotice_->runAction(engine::steps::fadeIn(0.3f));
    } else {
        matchNotice_->runAction(sequence({engine::steps::fadeIn(0.3f), delay(noticeSeconds),
                                          engine::steps::fadeOut(0.5f), hide()}));
    }
}

void MainMenu::showMatchProblem(const std::string& reasonKey) {
    showMatchNotice(reasonText(reasonKey), false);
}

// Gives null for an index past the end and for a choice whose button could not be made, so the
// caller has to test the result.
TouchableSprite* MainMenu::windowChoice(std::size_t index) const {
    return index < windowChoices_.size() ? windowChoices_[index].button.get() : nullptr;
}

// The stored kind counts only while the window shows. A value left over from a window that has
// since gone is reported as none.
MainMenu::OnlineWindow MainMenu::onlineWindow() const {
    return windowIsShowing() ? onlineWindow_ : OnlineWindow::none;
}

// Makes the parts the online windows share: one text field for both the player's name and the
// invited name, with the same limit of 24, and the rows of the choice window. Texts, positions and
// actions are filled in later by the method that opens each window.
void MainMenu::createOnlineWindowParts(TouchableSprite* window, engine::Size /*size*/,
                                       bool classic) {
    TextField::Style style;
    style.font = classic ? regularFont : lightFont;
    style.fontSize = 32;
    style.textColour = classic ? engine::Color3B::white() : engine::Color3B::black();
    style.hintColour = classic ? engine::Color3B(170, 200, 175) : engine::Color3B(160, 160, 160);
    style.lineColour = classic ? engine::Color3B(210, 170, 90) : engine::Color3B(255, 0, 0);
    windowField_ = TextField::create(style, fieldWidth, nameLimit, "");
    if (windowField_) {
        window->addChild(windowField_, 2);
    }
    for (std::size_t k = 0; k < windowChoices_.size(); ++k) {
        WindowChoice& choice = windowChoices_[k];
        choice.button =
            classic ? menu_widgets::button(ButtonLook(k % 2 == 0 ? "classic_menu_big_button.png"
                                                                 : "classic_menu_big_frame.png")
                                               .lit(k % 2 == 0 ? "classic_menu_big_button.png"
                                                               : "classic_menu_big_frame.png")
                                               .priority(3))
                    : menu_widgets::button(ButtonLook("modern_fishka_white.png")
                                               .lit("modern_fishka_white.png")
                                               .extraArea(380, 50)
                                               .withoutOpacityControl()
                                               .priority(3));
        // The blank is a placeholder; showNewGameChoices sets the real caption each time it opens.
        choice.label = classic
                           ? menu_widgets::label(" ", boldFont, 36, engine::Color3B::white())
                           : menu_widgets::label(" ", ultraLightFont, 48, engine::Color3B::black());
        // A row lacking its button or caption is not put into the window. showNewGameChoices makes
        // the same test and skips it, so the other rows still work.
        if (!choice.button || !choice.label) {
            continue;
        }
        if (!classic) {
            // The modern row is drawn by its caption and separator alone. The disc picture is made
            // transparent and serves as the touch area, widened by the extra 380 and 50.
            choice.button->setOpacity(0);
            choice.separator =
                engine::Sprite::createWithSpriteFrameName("modern_separator_black.png");
            if (choice.separator) {
                window->addChild(choice.separator, 1);
            }
            engine::Label* caption = choice.label.get();
            // The caption is held by plain pointer and must live as long as the button; both are
            // children of the same window. Stopping its actions first keeps a pending return to
            // black, planned by the cancel action, from undoing the red.
            choice.button->setBeganAction([caption](engine::Node*) {
                caption->stopAllActions();
                caption->setColor(engine::Color3B::red());
            });
            choice.button->setCanceledAction([caption](engine::Node*) {
                caption->runAction(sequence({delay(0.2f), colourNow(engine::Color3B::black())}));
            });
        }
        window->addChild(choice.button, 1);
        window->addChild(choice.label, 2);
    }
}

// Puts the parts out of use but keeps them for the next window. The submit action is dropped as
// well, so the field can't call into a window that is no longer the current one.
void MainMenu::hideOnlineWindowParts() {
    if (windowField_) {
        windowField_->blur();
        windowField_->setVisible(false);
        windowField_->onSubmit = nullptr;
    }
    for (WindowChoice& choice : windowChoices_) {
        for (engine::Node* node : {static_cast<engine::Node*>(choice.button.get()),
                                   static_cast<engine::Node*>(choice.label.get()),
                                   static_cast<engine::Node*>(choice.separator.get())}) {
            if (node != nullptr) {
                node->setVisible(false);
            }
        }
        if (choice.button) {
            // Hiding a button is not relied on to stop its touches, so its status is switched off
            // too; showNewGameChoices turns both on again.
            choice.button->setStatus(false);
        }
    }
    onlineWindow_ = OnlineWindow::none;
}

// Drops the menu's references without removing the nodes from their parent. The field is blurred
// first, as there is no way to reach it once the pointer is cleared.
void MainMenu::forgetOnlineWindowParts() {
    if (windowField_) {
        windowField_->blur();
    }
    windowField_ = nullptr;
    windowChoices_.fill(WindowChoice{});
    onlineWindow_ = OnlineWindow::none;
}

void MainMenu::showWindowField(const std::string& hint,
                               const std::function<void(const std::string&)>& submit) {
    // The window has to be filled before this call, because the field is placed by its size.
    // Without a field the window simply stays as it is.
    if (!windowField_ || !messageWindow_.built()) {
        return;
    }
    const engine::Size w = messageWindow_.window()->getContentSize();
    const bool classic = getCurrentSkin() == skin_classic;
    windowField_->setHint(hint);
    windowField_->setPosition(w.width / 2, w.height / 2 - (classic ? 18 : 14));
    windowField_->setVisible(true);
    windowField_->onSubmit = submit;
    // The keyboard comes at once: a player who opened this window means to type.
    windowField_->focus();
}

void MainMenu::styleFieldWindow() {
    // A line of text over the field, both between the title and the buttons.
    styleMessageTexts(38, 44);
    // Has to follow styleMessageTexts, which sets the size to 30 and would undo the smaller one.
    if (messageWindow_.text()) {
        messageWindow_.text()->setChildFontSize(26);
    }
}

// Serves the first question and the repeat after a refusal: with an empty key the body asks for a
// name, otherwise it gives the reason.
void MainMenu::showNamePrompt(const std::string& problemKey) {
    const std::string title = Localization::getString("NAME_TITLE");
    const std::string body =
        problemKey.empty() ? Localization::getString("NAME_TEXT") : reasonText(problemKey);
    const std::string ok = Localization::getString("OK_BUTTON");
    const std::string cancel = Localization::getString("CANCEL_BUTTON");
    // A name typed before a refusal stays, to be mended.
    const std::string typed = windowField_ && onlineWindow_ == OnlineWindow::name
                                  ? windowField_->getText()
                                  : std::string();
    // Taken before onlineWindow_ is set to name below. Read after that, it would be true for
    // whatever window was showing.
    const bool reopen = windowIsShowing() && onlineWindow_ == OnlineWindow::name;
    initMessageWindowGraphic(true, false, &title, &body, &ok, &cancel);
    if (!messageWindow_.built()) {
        return;
    }
    styleFieldWindow();
    onlineWindow_ = OnlineWindow::name;
    if (windowField_) {
        // Also clears the field on a fresh opening: typed is then empty, so a name left over from
        // the invitation window does not turn up here.
        windowField_->setText(typed);
    }
    showWindowField(Localization::getString("NAME_HINT"),
                    [this](const std::string& name) { submitName(name); });
    if (messageWindow_.button1()) {
        // The field is read at the tap, not now. submitName leaves the window open, so a refusal
        // can be shown in it with the typed name still there.
        messageWindow_.button1()->setEndedAction([this](engine::Node*) {
            if (windowField_) {
                submitName(windowField_->getText());
            }
        });
    }
    if (!reopen) {
        showWindow(messageWindow_.window(), 0);
    } else {
        messageWindow_.revealRefilled();
    }
}

void MainMenu::submitName(const std::string& name) {
    // The field and the button can both submit, so the kind is checked again: once the window
    // serves something else, a late call is ignored.
    if (onlineWindow_ != OnlineWindow::name) {
        return;
    }
    // The server trims the name too; one of blanks only is no name.
    if (name.find_first_not_of(' ') == std::string::npos) {
        showNamePrompt(MatchServiceReasons::badName);
        return;
    }
    playTapSound();
    GameCenter::registerPlayer(name);
}

void MainMenu::showNewGameChoices() {
    const std::string title = Localization::getString("NEW_MATCH_TITLE");
    const std::string cancel = Localization::getString("CANCEL_BUTTON");
    const std::string blank;
    // The body is left blank because the rows take its place, and the one button keeps the
    // builder's default.
    initMessageWindowGraphic(false, true, &title, &blank, &cancel, nullptr);
    if (!messageWindow_.built()) {
        return;
    }
    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Size w = messageWindow_.window()->getContentSize();
    if (messageWindow_.title()) {
        if (classic) {
            menu_widgets::restyle(messageWindow_.title(), boldFont, 48, engine::Color3B::white());
        } else {
            menu_widgets::restyle(messageWindow_.title(), ultraLightFont, 72,
                                  engine::Color3B::red());
        }
        messageWindow_.title()->setPosition(w.width / 2, w.height - (classic ? 60 : 70));
    }
    // Captions and actions are matched by index, and the loop below runs to the size of
    // windowChoices_. A change in the number of rows has to be made in both arrays too, or the
    // loop reads past their end.
    const char* keys[3] = {"CHOICE_INVITE", "CHOICE_LINK", "CHOICE_QUICK"};
    const std::function<void()> actions[3] = {
        [this]() { showInviteByName(); },
        [this]() {
            playTapSound();
            // The waiting text goes up before the link is asked for. In the other order an answer
            // that came at once would be overwritten by it.
            showInvitationLink({});
            GameCenter::createInvitationLink();
        },
        [this]() {
            closeWindow(messageWindow_.window());
            // Shown before the request, so that a problem reported straight away replaces this
            // text in the shared label and not the reverse.
            showMatchNotice(Localization::getString("QUICK_MATCH_WAIT"), false);
            GameCenter::quickMatch();
        }};
    for (std::size_t k = 0; k < windowChoices_.size(); ++k) {
        WindowChoice& choice = windowChoices_[k];
        if (!choice.button || !choice.label) {
            continue;
        }
        // In a window 800 high the modern rows lie at 530, 405 and 280 and the classic ones at
        // 530, 410 and 290. A separator 58 lower falls about midway between two modern rows.
        const float y = w.height / 2 + 130 - static_cast<float>(k) * (classic ? 120.0f : 125.0f);
        choice.label->setString(Localization::getString(keys[k]));
        // A press in the modern theme turns the caption red, so the colour is set anew at each
        // opening.
        choice.label->setColor(classic ? engine::Color3B::white() : engine::Color3B::black());
        choice.label->setPosition(w.width / 2, y);
        choice.label->setVisible(true);
        choice.button->setPosition(w.width / 2, y);
        choice.button->setVisible(true);
        choice.button->setStatus(true);
        if (choice.separator) {
            choice.separator->setPosition(w.width / 2, y - 58);
            choice.separator->setVisible(true);
        }
        // The array ends with this call, so each tap handler takes its own copy of the action.
        std::function<void()> action = actions[k];
        menu_widgets::onTap(choice.button.get(), [this, action]() {
            // The first two choices refill this same window and change its kind, so a second tap
            // on a row fails the test and does not start another action.
            if (onlineWindow_ == OnlineWindow::choices && windowIsOpen()) {
                action();
            }
        });
    }
    onlineWindow_ = OnlineWindow::choices;
    showWindow(messageWindow_.window(), 0);
}

void MainMenu::showInviteByName(const std::string& problemKey) {
    const std::string title = Localization::getString("CHOICE_INVITE");
    const std::string body =
        problemKey.empty() ? Localization::getString("INVITE_TEXT") : reasonText(problemKey);
    const std::string invite = Localization::getString("INVITE_BUTTON");
    const std::string cancel = Localization::getString("CANCEL_BUTTON");
    // True for whatever window is up, unlike the name prompt's test, since this one is usually
    // reached from the choices. Read before the refill, like the typed text, which is kept only if
    // the field already held an invited name.
    const bool shown = windowIsShowing();
    const std::string typed = windowField_ && onlineWindow_ == OnlineWindow::invite
                                  ? windowField_->getText()
                                  : std::string();
    initMessageWindowGraphic(true, false, &title, &body, &invite, &cancel);
    if (!messageWindow_.built()) {
        return;
    }
    styleFieldWindow();
    onlineWindow_ = OnlineWindow::invite;
    if (windowField_) {
        windowField_->setText(typed);
    }
    showWindowField(Localization::getString("INVITE_HINT"),
                    [this](const std::string& name) { submitInvitation(name); });
    if (messageWindow_.button1()) {
        messageWindow_.button1()->setEndedAction([this](engine::Node*) {
            if (windowField_) {
                submitInvitation(windowField_->getText());
            }
        });
    }
    // From the choices the same window is refilled in place.
    if (!shown) {
        showWindow(messageWindow_.window(), 0);
    } else {
        messageWindow_.revealRefilled();
    }
}

// Shared by the field and the Invite button. A blank name is answered in the open window, as if no
// such player existed, without asking the service.
void MainMenu::submitInvitation(const std::string& name) {
    if (onlineWindow_ != OnlineWindow::invite) {
        return;
    }
    if (name.find_first_not_of(' ') == std::string::npos) {
        showInviteByName(MatchServiceReasons::noSuchPlayer);
        return;
    }
    // Closed before the request goes out, so that a window opened by its answer is not the one
    // closed here.
    closeWindow(messageWindow_.window());
    GameCenter::inviteByName(name);
}

// Called with an empty link while the link is being made and with the link once it is there; the
// second call refills the window the first one opened. The link is stored because the copy and
// share actions need it after this call returns.
void MainMenu::showInvitationLink(const std::string& link) {
    invitationLink_ = link;
    const bool waiting = link.empty();
    const std::string title = Localization::getString("CHOICE_LINK");
    const std::string body = waiting ? Localization::getString("LINK_WAIT")
                                     : Localization::getString("LINK_TEXT") + "\n" + link;
    const std::string copy = Localization::getString("COPY_BUTTON");
    const std::string close = Localization::getString("CLOSE_BUTTON");
    const std::string share = Localization::getString("SHARE_BUTTON");
    HostBridge* host = HostBridge::installed();
    // Where the host has a share sheet (a phone's browser) it takes the place of closing: both
    // answers close the window.
    const bool sharing = host != nullptr && host->canShare();
    const bool shown = windowIsShowing();
    // While waiting there is one button, Close. With a link the first button is Copy and the
    // second is Share if the host can share, otherwise Close.
    initMessageWindowGraphic(true, waiting, &title, &body, waiting ? &close : &copy,
                             waiting ? nullptr : (sharing ? &share : &close));
    if (!messageWindow_.built()) {
        return;
    }
    styleMessageTexts(30, 35);
    if (!waiting && messageWindow_.text()) {
        // A link is long: the whole of it fits the window's width.
        messageWindow_.text()->setChildFontSize(link.size() > 34 ? 22 : 26);
    }
    onlineWindow_ = OnlineWindow::link;
    // The waiting window's first button is Close, so it must keep the builder's default; copying
    // would do nothing with an empty link.
    if (!waiting && messageWindow_.button1()) {
        messageWindow_.button1()->setEndedAction([this](engine::Node*) { copyInvitationLink(); });
    }
    if (!waiting && sharing && messageWindow_.button2()) {
        messageWindow_.button2()->setEndedAction([this](engine::Node*) {
            // The host is asked for again at the tap instead of being captured. If there is none
            // by then, the window still closes.
            if (HostBridge* bridge = HostBridge::installed()) {
                bridge->share(Localization::getString("CHOICE_LINK"), invitationLink_);
            }
            closeWindow(messageWindow_.window());
        });
    }
    if (!shown) {
        showWindow(messageWindow_.window(), 0);
    } else {
        messageWindow_.revealRefilled();
    }
}

void MainMenu::copyInvitationLink() {
    if (invitationLink_.empty()) {
        return;
    }
    playTapSound();
    HostBridge* host = HostBridge::installed();
    // A missing host counts as a failed copy. The window then stays open, so the link can still be
    // read from it.
    const bool copied = host != nullptr && host->copyToClipboard(invitationLink_);
    showMatchNotice(Localization::getString(copied ? "LINK_COPIED" : "COPY_FAILED"), false);
    if (copied) {
        closeWindow(messageWindow_.window());
    }
}

void MainMenu::closeOnlineWindow() {
    // Asks through onlineWindow(), so a window that is not showing, or whose kind is none, is left
    // alone.
    if (onlineWindow() != OnlineWindow::none) {
        closeWindow(messageWindow_.window());
    }
}
