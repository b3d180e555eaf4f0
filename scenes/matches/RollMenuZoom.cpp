// Into a match and back out: the modern theme zooms the whole menu into the tapped tile until
// its thumbnail lies where the game board will be; the classic theme fades the list away.
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

namespace {

// The thumbnail (144 points) grows to the game board's 608 points.
constexpr float kZoomScale = 4.22f;
// 144 × 4.22 is 607.68, so the zoomed thumbnail falls a third of a point short of 608; the
// centring below uses this exact product.
constexpr float kZoomedBoardSide = 144.0f * kZoomScale;
// The board of the game scene sits this far below the middle of the window.
constexpr float kBoardBelowCentre = 50.0f;
constexpr float kZoomInSeconds = 0.5f;
constexpr float kZoomOutSeconds = 0.25f;
constexpr float kClassicOpenDelay = 0.7f;

engine::RefPtr<engine::ActionInterval> easedOut(engine::RefPtr<engine::ActionInterval> action) {
    return engine::EaseOut::create(action, 3.0f);
}

}  // namespace

// Holds the order, starts the skin's transition and leaves openMatch to a callback at its end. An
// invited tile only shows its message: the list stays unzoomed and keeps its touches.
void RollMenu::scaleInToMatch(MiniPreview* tile) {
    if (tile == nullptr) {
        return;
    }
    // The callbacks below capture this reference, so the tile outlives the wait even if the list
    // drops it.
    engine::RefPtr<MiniPreview> target(tile);
    refreshTile_ = target;
    MainMenu* menu = MainMenu::sharedInstance();
    if (target->isInvited()) {
        if (menu != nullptr) {
            menu->showInviteMessage(target.get());
        }
        return;
    }
    // While this is set, checkSort returns early, so the hold taken next lasts until
    // zoomOutOfMatch.
    zoomed_ = true;
    // Settling a due sort can move tiles, so it has to come before the tile's world position is
    // read.
    holdOrder();
    for (std::size_t i = 1; i < tiles_.size(); ++i) {
        tiles_[i]->setLocalZOrder(0);
    }

    if (MainMenu::getCurrentSkin() == MainMenu::skin_classic) {
        fadeOut(0);
        if (menu != nullptr) {
            menu->hideHeader(0.5f);
        }
        if (carrier_) {
            carrier_->runAction(engine::Sequence::create(
                {engine::DelayTime::create(kClassicOpenDelay),
                 engine::CallFunc::create([this, target]() { openMatch(target.get()); })}));
        }
    } else {
        target->setLocalZOrder(2);
        const engine::Vec2 world = target->convertToWorldSpace({0, 0});
        // Solves for the menu position that, with scaling about the centre, puts the tile's corner
        // at the board's. With a centre of 320, a width of 640 and a tile at x 15, it gives 1287.1
        // - 320 + 16.16 = 983.26, and 320 - 1287.1 + 983.26 lands on the left margin of 16.16.
        const engine::Vec2 zoomed{
            (world.x - centreX_) * -kZoomScale - centreX_ + (windowWidth_ - kZoomedBoardSide) / 2,
            (world.y - centreY_) * -kZoomScale - centreY_ + (windowHeight_ - kZoomedBoardSide) / 2 -
                kBoardBelowCentre};
        if (menu != nullptr) {
            menu->runAction(engine::Sequence::create(
                {engine::Spawn::create(
                     {easedOut(engine::ScaleTo::create(kZoomInSeconds, kZoomScale)),
                      easedOut(engine::MoveTo::create(kZoomInSeconds, zoomed))}),
                 engine::CallFunc::create([this, target]() { openMatch(target.get()); })}));
            menu->hideHeader(0.5f);
        } else {
            openMatch(target.get());
        }
        if (zoomCover_) {
            zoomCover_->setPosition(0, -getPositionY() - 250.0f);
            zoomCover_->stopAllActions();
            zoomCover_->runAction(engine::FadeTo::create(kZoomInSeconds, 255));
        }
    }
    disableTouch();
}

// Does nothing once the game scene is running, so a delayed callback cannot open a match over it.
void RollMenu::openMatch(MiniPreview* tile) {
    if (tile != nullptr && !gameSceneIsRunning()) {
        tile->openMatch();
    }
}

// Undoes the transition, then restores touch and sorting in two timed steps.
void RollMenu::zoomOutOfMatch() {
    MainMenu* menu = MainMenu::sharedInstance();
    // The menu is back at rest once this way out has started; sorting may run again.
    zoomed_ = false;
    for (std::size_t i = 1; i < tiles_.size(); ++i) {
        tiles_[i]->setLocalZOrder(0);
    }
    float untilTouch = 0.5f;
    if (MainMenu::getCurrentSkin() == MainMenu::skin_classic) {
        if (menu != nullptr) {
            menu->showHeader(kZoomOutSeconds);
        }
        fadeIn(0);
    } else {
        untilTouch = kZoomOutSeconds;
        if (menu != nullptr) {
            menu->runAction(
                engine::Spawn::create({easedOut(engine::ScaleTo::create(kZoomOutSeconds, 1.0f)),
                                       easedOut(engine::MoveTo::create(kZoomOutSeconds, {0, 0}))}));
        }
        if (zoomCover_) {
            zoomCover_->stopAllActions();
            zoomCover_->runAction(engine::FadeTo::create(kZoomOutSeconds, 0));
        }
        if (menu != nullptr) {
            menu->showHeader(kZoomOutSeconds);
        }
    }
    if (carrier_) {
        // Touch returns after 0.25 seconds in the modern theme or 0.5 in the classic one, and
        // sorting half a second later. The sequence runs on carrier_ because onTouchBegan stops
        // the list's own actions.
        carrier_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(untilTouch),
             engine::CallFunc::create([this]() { enableTouch(); }), engine::DelayTime::create(0.5f),
             engine::CallFunc::create([this]() {
                 // Releases the hold and requests any sort put off meanwhile; it needs zoomed_
                 // already cleared.
                 checkSort();
                 loadMatchesAgain();
             })}));
    }
}
