// Moving between the menu's pages: which texts each page shows, the transitions between them,
// button locking while they run, and the tappable discs of the classic theme.
#include "app/Localization.h"
#include "engine/actions/ActionSteps.h"
#include "engine/audio/AudioEngine.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

// This time is both the length of one fade and the wait before the incoming page starts, so a page
// change has its old text gone at 0.3 s, its new text swapped in at that moment and its buttons
// back at 0.6 s. The pauses written as 0.35 and 0.65 further down do not follow from it and need
// adjusting by hand if it changes.
constexpr float fadeTime = 0.3f;

// The menu has no sound path of its own here: the value goes to the game's shared instance, and
// without one the call does nothing.
void playThroughGameHook(const char* value) {
    if (ReversiGame* game = ReversiGame::sharedInstance()) {
        game->playEffectAfterDelay(value);
    }
}

// Takes a null node or an empty action quietly. Callers rely on this, since some widgets exist in
// one theme only (the separators are built for modern alone) and itemPartner returns null for an
// index it has no node for.
void run(engine::Node* node, const Timed& action) {
    if (node != nullptr && action) {
        node->runAction(action);
    }
}

}  // namespace

// The list holds the items, the back control, the leaderboard button and the gear, so a transition
// calls this first and no second one can be started from them halfway. The settings page has a
// switch of its own and is turned off separately.
void MainMenu::lockButtons() {
    for (const auto& button : menuButtons_) {
        button->setStatus(false);
    }
    if (settingsPage_) {
        settingsPage_->setEnabled(false);
    }
}

// Leaves the settings page disabled. pressentInMenu turns it on again, and does so only when that
// page is the current one.
void MainMenu::unlockButtons() {
    for (const auto& button : menuButtons_) {
        button->setStatus(true);
    }
}

// The last step of most transitions: it decides from the current location which controls answer
// touches. On the match page the general unlock is skipped, so of the locked buttons just the
// leaderboard and the back control come back. Elsewhere all are unlocked first and exceptions are
// made afterwards, which is why the order of the blocks matters.
void MainMenu::pressentInMenu() {
    const int location = getCurrentLocation();
    if (location != menu_matches) {
        unlockButtons();
    }
    if ((location == menu_themes || location == menu_settings) && backButton_) {
        backButton_->setStatus(true);
    }
    if (location == menu_settings) {
        // The modern items stay live under the rows as invisible touch areas: here they rest.
        for (std::size_t i = 0; i < menuLabels_.size() && i < menuButtons_.size(); ++i) {
            // Counts on the item buttons standing at the front of menuButtons_, one per label. The
            // back control, the leaderboard button and the gear are appended after them and are
            // therefore not locked again here.
            menuButtons_[i]->setStatus(false);
        }
        if (settingsPage_) {
            settingsPage_->setEnabled(true);
        }
    }
    if (location == menu_matches && leaderboardButton_) {
        leaderboardButton_->setStatus(true);
    }
    // The match page is left by its Menu control, which the bottom panel brings in with it:
    // locked, it would keep the player on the page.
    if (location == menu_matches && backButton_) {
        backButton_->setStatus(true);
    }
}

// The point is in the menu layer's coordinates, while the back control is a child of the bottom
// panel, so it has to pass through layerPointInPanel before use. The settings page uses the same
// spot.
engine::Vec2 MainMenu::backPositionOnThemePage() const {
    const bool classic = getCurrentSkin() == skin_classic;
    return {winCenter_.x, winCenter_.y + (classic ? -409.0f : -478.0f)};
}

// Subtracts the panel's lower left corner, found from its position, size and anchor. A panel of
// 640 x 200 at (320, -100) with a centred anchor has its corner at (0, -200), so the layer point
// (320, 90) becomes (320, 290). The result fits the panel's position at the time of the call: if
// the panel moves later, whatever was placed with it moves along.
engine::Vec2 MainMenu::layerPointInPanel(engine::Vec2 point) const {
    if (!bottomPanel_) {
        return point;
    }
    const engine::Size panel = bottomPanel_->getContentSize();
    const engine::Vec2 corner =
        bottomPanel_->getPosition() - engine::Vec2(panel.width * bottomPanel_->getAnchorPoint().x,
                                                   panel.height * bottomPanel_->getAnchorPoint().y);
    return point - corner;
}

// Brings the back control from its place on the theme and settings pages to the one
// makeBottomPanel gave it, ready for the match page. The two formulas must stay equal. The text
// can return at full opacity because the panel itself rests below the screen until the match list
// pulls it up.
void MainMenu::restoreBackControls() {
    if (!bottomPanel_ || !backLabel_) {
        return;
    }
    const bool classic = getCurrentSkin() == skin_classic;
    const engine::Size panel = bottomPanel_->getContentSize();
    const engine::Size text = backLabel_->getContentSize();
    const engine::Vec2 home(76 + text.width / 2,
                            classic ? panel.height - text.height - 16 : 6 + text.height / 2);
    // A fade or move still running on the text would overwrite the position and opacity set next.
    backLabel_->stopAllActions();
    backLabel_->setPosition(home);
    backLabel_->setOpacity(255);
    if (backButton_) {
        backButton_->setPosition(home);
        backButton_->setOpacity(0);
    }
}

void MainMenu::placeTitle(float fontSize, float above) {
    if (!titleLabel_) {
        return;
    }
    // The size comes before the measurement: the height used below has to be that of the new font
    // size.
    titleLabel_->setFontSize(fontSize);
    const float h = titleLabel_->getContentSize().height;
    titleLabel_->setPosition(winCenter_.x, winCenter_.y + 215 + h / 2 + above);
}

// Puts both discs in their places and lets them turn over once, with a sound at the start of each
// flip. With fadeIn set, the sound and the flip wait 0.3 s until the disc is fully visible. The
// frames should be back at number 000 beforehand, as changeMenuLabels sees to.
void MainMenu::startDiscFlips(bool fadeIn) {
    if (!upperDisc_ || !lowerDisc_) {
        return;
    }
    playThroughGameHook("NULL");
    upperDisc_->setPosition(winCenter_.x, winCenter_.y + 156);
    lowerDisc_->setPosition(winCenter_.x, winCenter_.y - 427);
    struct Flip {
        TouchableSprite* disc;
        engine::Animation* animation;
    };
    // The upper disc runs first, so its sound comes first.
    for (const Flip& flip : {Flip{upperDisc_.get(), whiteToBlackAnimation_.get()},
                             Flip{lowerDisc_.get(), blackToWhiteAnimation_.get()}}) {
        // The animations are made in makeClassicExtras; a missing one leaves its disc standing
        // still while the other still flips.
        if (flip.animation == nullptr) {
            continue;
        }
        std::vector<Step> steps;
        if (fadeIn) {
            // The full name is needed because the bool parameter hides the function of the same
            // name.
            steps.push_back(engine::steps::fadeIn(fadeTime));
        }
        steps.push_back(call([]() { playThroughGameHook("red_dot.mp3"); }));
        steps.push_back(animate(flip.animation));
        flip.disc->runAction(sequence(std::move(steps)));
    }
}

// Called in the middle of a transition. It reads the location at that moment, not when the
// transition was started, so the location has to be the target page by then. In the fades that
// pass through zero opacity the new text, size and position are therefore set unseen.
void MainMenu::changeMenuLabels() {
    const bool classic = getCurrentSkin() == skin_classic;
    if (classic && upperDisc_ && lowerDisc_) {
        // Both discs go back to the first frame, since an interrupted flip may have stopped on a
        // middle one, and rotateChip would then refuse every later tap.
        lowerDisc_->setSpriteFrame("b2w_000.png");
        upperDisc_->setSpriteFrame("w2b_000.png");
    }
    switch (getCurrentLocation()) {
        case menu_main: {
            // The discs flip when the menu is shown again, not when it is left for a game.
            const reversi_game mode = getReversiLocation();
            if (classic && (mode == reversi_online || mode == reversi_none)) {
                startDiscFlips(true);
            }
            if (titleLabel_) {
                titleLabel_->setString(Localization::getString("GAME_NAME"));
            }
            placeTitle(120, 68);
            for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
                // The keys count from 1 and the vector from 0, so the first label takes
                // MENU_BUTTON_1, as in initLabels.
                menuLabels_[i]->setString(
                    Localization::getString("MENU_BUTTON_" + std::to_string(i + 1)));
            }
            break;
        }
        case menu_themes:
        case menu_settings:
            if (backLabel_) {
                backLabel_->setString(Localization::getString("EXTRAS_BUTTON_5"));
            }
            if (titleLabel_) {
                titleLabel_->setString(Localization::getString(
                    getCurrentLocation() == menu_themes ? "EXTRAS_BUTTON_1" : "SETTINGS_TITLE"));
            }
            // The same sizes and heights are used in showThemePageOfNewSkin, so the title does not
            // jump when the theme is switched on this page. Change them together.
            placeTitle(classic ? 110 : 120, classic ? 69 : 58);
            break;
        case menu_matches:
            if (titleLabel_) {
                // The third item starts the game against Profy now, so the page has a title of its
                // own.
                titleLabel_->setString(Localization::getString("MATCHES_TITLE"));
            }
            placeTitle(classic ? 90 : 100, classic ? 126 : 120);
            break;
        default:
            break;
    }
    if (!classic) {
        for (const auto& item : menuLabels_) {
            item->setColor(engine::Color3B::black());
        }
    }
}

// Coming in, the page waits 0.3 s for the old one to disappear; going out, it starts at once. In
// the classic theme the separator is null and run passes over it.
void MainMenu::fadeThemePage(bool in) {
    const std::vector<engine::Node*> page{classicThemeButton_.get(), modernThemeButton_.get(),
                                          classicThemeLabel_.get(), modernThemeLabel_.get(),
                                          themePageSeparator_.get()};
    for (engine::Node* node : page) {
        if (in) {
            run(node, sequence({delay(fadeTime), engine::steps::fadeIn(fadeTime)}));
        } else {
            run(node, engine::steps::fadeOut(fadeTime));
        }
    }
}

// Changes what is visible and nothing else: whether the rows take touches is decided by
// lockButtons and pressentInMenu.
void MainMenu::fadeSettingsPage(bool in) {
    if (settingsPage_) {
        if (in) {
            settingsPage_->fadeTo(255, fadeTime, fadeTime);
        } else {
            settingsPage_->fadeTo(0, fadeTime);
        }
    }
    // The modern back control is underlined here as on the theme page.
    if (in) {
        run(themePageSeparator_.get(),
            sequence({delay(fadeTime), engine::steps::fadeIn(fadeTime)}));
    } else {
        run(themePageSeparator_.get(), engine::steps::fadeOut(fadeTime));
    }
}

void MainMenu::openThemesFromSettings() {
    // The location changes a few lines below, so a second tap during the transition fails this
    // test and cannot start it twice.
    if (ignoresItemPress() || getCurrentLocation() != menu_settings) {
        return;
    }
    playTapSound();
    lockButtons();
    setPreviousLocation(menu_settings);
    setCurrentLocation(menu_themes);
    // The back control and its underline stay (the underline's fade-in keeps it as it is):
    // both pages have them in the same place.
    if (settingsPage_) {
        // fadeSettingsPage(false) would not do here, as it also fades out the separator that
        // fadeThemePage is fading in.
        settingsPage_->fadeTo(0, fadeTime);
    }
    run(titleLabel_.get(),
        sequence({engine::steps::fadeOut(fadeTime), engine::steps::fadeIn(fadeTime)}));
    fadeThemePage(true);
    // The texts change at 0.3 s, exactly between the title's fade-out and its fade-in, and the
    // buttons come back at 0.6 s when the theme page is fully visible.
    runAction(sequence({delay(fadeTime), call([this]() { changeMenuLabels(); }), delay(fadeTime),
                        call([this]() { pressentInMenu(); })}));
}

// Leaves the main page for a game or another page. The current location must already be the
// target, because it selects the title's fade, the widgets that come in and, at the end, the
// buttons that are unlocked.
void MainMenu::fadeOutLabels() {
    const bool classic = getCurrentSkin() == skin_classic;
    const int location = getCurrentLocation();
    lockButtons();

    for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
        run(menuLabels_[i].get(), engine::steps::fadeOut(fadeTime));
        run(itemPartner(i), engine::steps::fadeOut(fadeTime));
    }
    for (engine::Node* corner : cornerControls()) {
        run(corner, engine::steps::fadeOut(fadeTime));
    }
    // The title fades out and, on a page of its own, comes back with that page's text.
    if (location == menu_themes || location == menu_settings) {
        run(titleLabel_.get(),
            sequence({engine::steps::fadeOut(fadeTime), engine::steps::fadeIn(fadeTime)}));
    } else if (location == menu_matches) {
        // The title is gone at 0.3 s, gets its text while hidden, and returns between 0.65 and
        // 0.95 s, later than on the other pages because the header and the panel slide in first.
        run(titleLabel_.get(), sequence({engine::steps::fadeOut(fadeTime), delay(0.35f),
                                         engine::steps::fadeIn(fadeTime)}));
    } else {
        run(titleLabel_.get(), engine::steps::fadeOut(fadeTime));
    }
    runAction(sequence({delay(fadeTime), call([this]() { changeMenuLabels(); }), delay(fadeTime),
                        call([this]() { pressentInMenu(); })}));

    if (classic) {
        for (TouchableSprite* disc : {upperDisc_.get(), lowerDisc_.get()}) {
            if (disc != nullptr) {
                // Drops a flip in progress together with a sound still waiting in its sequence, so
                // nothing plays after the menu is left.
                disc->stopAllActions();
                disc->runAction(engine::steps::fadeOut(fadeTime));
            }
        }
    }

    switch (location) {
        case menu_main:
            // A game starts.
            if (!classic && getReversiLocation() != reversi_online) {
                run(header_.get(), engine::steps::fadeOut(fadeTime));
            }
            break;
        case menu_themes:
        case menu_settings: {
            const engine::Vec2 back = layerPointInPanel(backPositionOnThemePage());
            // The text normally stands in the panel at full opacity. It is moved and set to zero
            // in the same step, since a fade-in starts from the current opacity and would
            // otherwise show it at once.
            run(backLabel_.get(), sequence({delay(fadeTime), place(back), opacityNow(0),
                                            engine::steps::fadeIn(fadeTime)}));
            if (classic) {
                run(backButton_.get(), sequence({delay(fadeTime), place(back), opacityNow(0),
                                                 engine::steps::fadeIn(fadeTime)}));
            } else {
                // The modern button is an invisible touch area, so it is moved to the text but not
                // faded in.
                run(backButton_.get(), sequence({delay(fadeTime), place(back)}));
            }
            if (location == menu_themes) {
                fadeThemePage(true);
            } else {
                fadeSettingsPage(true);
            }
            break;
        }
        case menu_matches: {
            const float ph = bottomPanel_ ? bottomPanel_->getContentSize().height : 0;
            const float hh = header_ ? header_->getContentSize().height : 0;
            if (classic) {
                if (header_) {
                    header_->stopAllActions();
                    // Starts just above the top edge, so the header slides in from outside. Full
                    // opacity is needed because makeHeader leaves the classic one transparent.
                    header_->setPosition(winCenter_.x, winSize_.height + hh / 2);
                    header_->setOpacity(255);
                    header_->runAction(sequence(
                        {delay(fadeTime),
                         easeOut(moveTo(fadeTime, {winCenter_.x, winCenter_.y + hh / 2 + 274}),
                                 2)}));
                }
                // Puts the panel's lower edge 88 below the layer's bottom: a panel 300 high gets
                // its centre at 62. showHeader returns to these same places, for the header too,
                // so the numbers must agree.
                run(bottomPanel_.get(), easeOut(moveTo(fadeTime, {winCenter_.x, ph / 2 - 88}), 2));
            } else {
                run(bottomPanel_.get(), easeOut(moveTo(fadeTime, {winCenter_.x, ph / 2 - 8}), 2));
                run(header_.get(),
                    sequence({delay(fadeTime),
                              easeOut(moveTo(fadeTime, {winCenter_.x, winCenter_.y + hh / 2 + 318}),
                                      2)}));
            }
            if (RollMenu* list = RollMenu::existingInstance()) {
                // Equal to the title's fade-out plus its pause, 0.3 + 0.35.
                list->fadeIn(0.65f);
            }
            break;
        }
        default:
            break;
    }
}

// Returns to the main page from another one, or refreshes it, with a hidden pause of the given
// length. For 0.5 the labels are invisible from 0.3 to 0.8 s, change their text at 0.8 and are
// unlocked at 1.1. The previous location tells which page has to be faded out.
void MainMenu::fadeOutInLabels(float delaySeconds) {
    const bool classic = getCurrentSkin() == skin_classic;
    lockButtons();

    // Builds a new sequence on each call, so that every node runs one of its own.
    auto outAndBack = [delaySeconds]() {
        return sequence({engine::steps::fadeOut(fadeTime), delay(delaySeconds),
                         engine::steps::fadeIn(fadeTime)});
    };
    for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
        run(menuLabels_[i].get(), outAndBack());
        run(itemPartner(i), outAndBack());
    }
    run(titleLabel_.get(), outAndBack());
    for (engine::Node* corner : cornerControls()) {
        run(corner, outAndBack());
    }
    runAction(sequence({delay(delaySeconds + fadeTime), call([this]() { changeMenuLabels(); }),
                        delay(fadeTime), call([this]() { unlockButtons(); })}));

    if (classic) {
        for (TouchableSprite* disc : {upperDisc_.get(), lowerDisc_.get()}) {
            run(disc, engine::steps::fadeOut(fadeTime));
        }
    }

    if (getPreviousLocation() == menu_themes || getPreviousLocation() == menu_settings) {
        // The back text is moved home only after it has faded and the pause is over; moving it
        // sooner would make it jump while still visible.
        run(backLabel_.get(), sequence({engine::steps::fadeOut(fadeTime), delay(delaySeconds),
                                        call([this]() { restoreBackControls(); })}));
        run(backButton_.get(), engine::steps::fadeOut(fadeTime));
        if (getPreviousLocation() == menu_themes) {
            fadeThemePage(false);
        } else {
            fadeSettingsPage(false);
        }
    }
}

// Brings the labels back when they are already hidden, so there is no fade-out. The texts are
// refreshed at 0.3 s, as the fade-in ends, and the buttons follow at 0.6 s. The header is faded in
// for modern alone, the classic one being an invisible strip.
void MainMenu::fadeInLabels() {
    const bool classic = getCurrentSkin() == skin_classic;
    lockButtons();
    for (std::size_t i = 0; i < menuLabels_.size(); ++i) {
        run(menuLabels_[i].get(), engine::steps::fadeIn(fadeTime));
        run(itemPartner(i), engine::steps::fadeIn(fadeTime));
    }
    run(titleLabel_.get(), engine::steps::fadeIn(fadeTime));
    for (engine::Node* corner : cornerControls()) {
        run(corner, engine::steps::fadeIn(fadeTime));
    }
    runAction(sequence({delay(fadeTime), call([this]() { changeMenuLabels(); }), delay(fadeTime),
                        call([this]() { pressentInMenu(); })}));
    if (classic) {
        for (TouchableSprite* disc : {upperDisc_.get(), lowerDisc_.get()}) {
            if (disc != nullptr) {
                disc->stopAllActions();
                disc->runAction(engine::steps::fadeIn(fadeTime));
            }
        }
    } else {
        run(header_.get(), engine::steps::fadeIn(fadeTime));
    }
}

// Slides the header, the panel and the title away from their places on the match page; showHeader
// is the way back. Does nothing unless both header and panel exist.
void MainMenu::hideHeader(float duration) {
    if (!header_ || !bottomPanel_) {
        return;
    }
    const bool classic = getCurrentSkin() == skin_classic;
    const float hh = header_->getContentSize().height;
    const float ph = bottomPanel_->getContentSize().height;
    const engine::Vec2 headerTarget = classic ? engine::Vec2(winCenter_.x, winSize_.height + hh / 2)
                                              : engine::Vec2(winCenter_.x, winCenter_.y + hh + 500);
    // The classic panel only sinks, its lower edge going from -88 to -186. The modern one goes
    // completely below the layer's bottom.
    const engine::Vec2 panelTarget =
        classic ? engine::Vec2(winCenter_.x, ph / 2 - 186) : engine::Vec2(winCenter_.x, -ph - 200);
    header_->runAction(easeOut(moveTo(duration, headerTarget), 2));
    bottomPanel_->runAction(easeOut(moveTo(duration, panelTarget), 2));
    if (titleLabel_) {
        const float th = titleLabel_->getContentSize().height;
        // Keeps the title 120 over the header's lower edge, so both travel together. With a
        // classic header 200 high on a layer of 960, the target is 1060, the edge 960, and a title
        // 100 high ends at 960 + 50 + 120 = 1130.
        titleLabel_->runAction(
            easeOut(moveTo(duration, {winCenter_.x, headerTarget.y - hh / 2 + th / 2 + 120}), 2));
    }
}

void MainMenu::showHeader(float duration) {
    if (!header_ || !bottomPanel_) {
        return;
    }
    const bool classic = getCurrentSkin() == skin_classic;
    const float hh = header_->getContentSize().height;
    const float ph = bottomPanel_->getContentSize().height;
    header_->runAction(easeOut(
        moveTo(duration, {winCenter_.x, winCenter_.y + hh / 2 + (classic ? 274.0f : 318.0f)}), 2));
    bottomPanel_->runAction(
        easeOut(moveTo(duration, {winCenter_.x, ph / 2 + (classic ? -88.0f : -8.0f)}), 2));
    if (titleLabel_) {
        const float th = titleLabel_->getContentSize().height;
        // The same height as placeTitle gives with 120 as its second argument.
        titleLabel_->runAction(
            easeOut(moveTo(duration, {winCenter_.x, winCenter_.y + 215 + th / 2 + 120}), 2));
    }
}

// Turns a tapped disc to its other side. The frame on show is the only record of which side is up,
// so there is no flag to keep in step.
void MainMenu::rotateChip(engine::Node* disc) {
    auto* sprite = dynamic_cast<engine::Sprite*>(disc);
    // The discs take their touches before the window that lies over them: with a message
    // showing they stay as they are.
    if (sprite == nullptr || windowIsShowing()) {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // A disc turns over only when its last flip has ended.
    if (sprite->isFrameDisplayed("w2b_010.png") && blackToWhiteAnimation_) {
        audio->playEffect("classic_discs2.mp3", false, 1.0f, 0.0f, 1.0f);
        // Switching to the first frame at once also makes the test above fail for a quick second
        // tap.
        sprite->setSpriteFrame("b2w_000.png");
        sprite->runAction(animate(blackToWhiteAnimation_.get()));
    } else if (sprite->isFrameDisplayed("b2w_010.png") && whiteToBlackAnimation_) {
        audio->playEffect("classic_discs2.mp3", false, 1.1f, 0.0f, 1.0f);
        sprite->setSpriteFrame("w2b_000.png");
        sprite->runAction(animate(whiteToBlackAnimation_.get()));
    }
}

void MainMenu::hideDiscs() {
    if (getCurrentSkin() != skin_classic) {
        return;
    }
    for (TouchableSprite* disc : {upperDisc_.get(), lowerDisc_.get()}) {
        if (disc != nullptr) {
            // Without this a fade-in still running would bring the disc back after its opacity is
            // cleared.
            disc->stopAllActions();
            disc->setOpacity(0);
        }
    }
}
