// Touches on the match list: a tap opens a tile, a vertical drag scrolls with a glide and a
// bounce at both ends, a horizontal swipe on a match tile pulls out its delete panel.
#include <algorithm>
#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

namespace {

// The list takes touches after the buttons of the menu's header and bottom panel (4 and 5).
constexpr int kTouchPriority = 6;
// Pixels per second of the corrective moves.
constexpr float kCorrectionSpeed = 960.0f;
// Where a swiped tile and the delete panel may go, from the window centre.
constexpr float kTileRestX = -305.0f;
constexpr float kTileSwipedX = -506.0f;
constexpr float kClassicPanelX = 180.0f;
constexpr float kModernPanelX = 120.0f;
// The highlight lights up a moment after the finger lands, so that a scroll rarely flashes it.
constexpr float kHighlightDelay = 0.05f;

int signOf(float value) {
    return (value > 0.0f) - (value < 0.0f);
}

}  // namespace

void RollMenu::enableTouch() {
    disableTouch();
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener_->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touchListener_->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    touchListener_->onTouchCancelled = [this](engine::Touch* touch) { onTouchCancelled(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        touchListener_, kTouchPriority, this);
}

void RollMenu::disableTouch() {
    if (touchListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(
            touchListener_.get());
        touchListener_ = nullptr;
    }
}

double RollMenu::getTimeTick() const {
    return engine::Director::getInstance()->getTimeMilliseconds();
}

void RollMenu::stopMoving() {
    moving_ = false;
}

void RollMenu::bounceToPosition(engine::Vec2 position) {
    const float seconds = std::fabs(getPositionY() - position.y) / kCorrectionSpeed;
    runAction(engine::EaseOut::create(engine::MoveTo::create(seconds, position), 3.0f));
}

bool RollMenu::gameSceneIsRunning() const {
    engine::Scene* game = ReversiGame::getSharedScene();
    return game != nullptr && engine::Director::getInstance()->getRunningScene() == game;
}

void RollMenu::placeHighlightOver(MiniPreview* tile) {
    if (!highlight_) {
        return;
    }
    const engine::Size size = highlight_->getContentSize();
    const float tileY = tile->getPositionY();
    if (MainMenu::getCurrentSkin() == MainMenu::skin_classic) {
        highlight_->setPosition(centreX_ - 321.0f + size.width / 2.0f,
                                tileY + size.height / 2.0f - 7.0f - 10.0f);
    } else {
        highlight_->setPosition(centreX_, tileY + size.height / 2.0f - 7.0f);
    }
    highlight_->stopAllActions();
    highlight_->setVisible(true);
    highlight_->setOpacity(0);
    highlight_->runAction(
        engine::Sequence::create({engine::DelayTime::create(kHighlightDelay),
                                  engine::CallFunc::create([highlight = highlight_.get()]() {
                                      highlight->setOpacity(255);
                                  })}));
}

void RollMenu::hideHighlight() {
    if (highlight_) {
        highlight_->stopAllActions();
        highlight_->setOpacity(0);
        highlight_->setVisible(false);
    }
}

bool RollMenu::onTouchBegan(engine::Touch* touch) {
    stopAllActions();
    holdOrder();
    startY_ = touch->getLocationInView().y;
    lastDeltaY_ = 0;
    touchTime_ = getTimeTick();

    // The finger finds what the screen shows now.
    cullTiles();
    touchedIndex_ = tileIndexAtViewY(startY_);
    // A touch beside the tiles forgets the selection, except that of a pulled-out delete
    // panel: the panel still has to slide back when this touch ends.
    if (touchedIndex_ < 0 && !swiping_) {
        selectedTile_ = nullptr;
    }
    const float listY = getPositionY();
    if (touchedIndex_ >= 0 && !moving_ && !swiping_ && listY >= 0.0f && listY <= maxScroll_) {
        MiniPreview* tile = tiles_[static_cast<std::size_t>(touchedIndex_)].get();
        placeHighlightOver(tile);
        if (deletePanel_ && highlight_) {
            deletePanel_->setPosition(windowWidth_, highlight_->getPositionY());
        }
        selectedTile_.reset(tile);
        setDeleteLabelFor(tile);
    }
    moving_ = false;
    if (swiping_) {
        closeDelete_ = true;
        engine::log("Began: closeDelete = true");
    }
    return true;
}

void RollMenu::onTouchMoved(engine::Touch* touch) {
    if (scrolling_) {
        moving_ = true;
    }
    const engine::Vec2 delta = touch->getDelta();
    // A stroke restarts where the finger turns back, so the glide follows the last direction.
    if (signOf(delta.y) != 0 && lastDeltaY_ != 0 && signOf(delta.y) != signOf(lastDeltaY_)) {
        startY_ = touch->getLocationInView().y;
        touchTime_ = getTimeTick();
    }
    lastDeltaY_ = static_cast<int>(delta.y);

    if (!scrolling_ && !swiping_) {
        if (touchedIndex_ < 1) {
            // The new-game tile and the space around the tiles only scroll.
            scrolling_ = delta.y != 0.0f;
        } else if (std::fabs(delta.x) > std::fabs(delta.y)) {
            swiping_ = true;
            swipeIndex_ = touchedIndex_;
        } else if (std::fabs(delta.y) > std::fabs(delta.x)) {
            scrolling_ = true;
        }
    }

    if (scrolling_) {
        float y = getPositionY() + delta.y;
        if (y > maxScroll_ || y < 0.0f) {
            // Past either end the list follows the finger at half speed.
            y -= delta.y / 2.0f;
        }
        setPositionY(y);
    }

    const bool onSwipedTile = tileIndexAtViewY(touch->getLocationInView().y) == swipeIndex_;
    if (swiping_ && onSwipedTile && selectedTile_ && deletePanel_) {
        closeDelete_ = false;
        const bool classic = MainMenu::getCurrentSkin() == MainMenu::skin_classic;
        const float panelMin = centreX_ + (classic ? kClassicPanelX : kModernPanelX);
        const float panelX =
            std::clamp(deletePanel_->getPositionX() + delta.x, panelMin, windowWidth_);
        deletePanel_->setPositionX(panelX);
        if (!classic) {
            const float tileX = std::clamp(selectedTile_->getPositionX() + delta.x,
                                           centreX_ + kTileSwipedX, centreX_ + kTileRestX);
            selectedTile_->setPositionX(tileX);
        }
    }

    if (scrolling_ || swiping_) {
        hideHighlight();
    }
}

void RollMenu::onTouchEnded(engine::Touch* touch) {
    if (gameSceneIsRunning()) {
        return;
    }
    if (closeDelete_ && selectedTile_) {
        slideDeletePanelAway();
        swiping_ = false;
        selectedTile_ = nullptr;
    }
    closeDelete_ = false;
    scrolling_ = false;

    if (swiping_ && deletePanel_ && deletePanel_->getPositionX() == windowWidth_) {
        swiping_ = false;
        if (!zoomed_) {
            touching_ = false;
            if (sortPending_) {
                sortMatches();
            }
        }
    }

    if (highlight_ && highlight_->isVisible()) {
        // Nothing moved the finger far enough to scroll or swipe: a tap.
        hideHighlight();
        MainMenu::playTapSound();
        if (selectedTile_) {
            engine::RefPtr<MiniPreview> tile = selectedTile_;
            if (touchedIndex_ < 1) {
                openMatch(tiles_.front().get());
            } else if (tile->getMatchID() != nullptr) {
                scaleInToMatch(tile.get());
            } else {
                selectedTile_ = nullptr;
            }
        }
        return;
    }
    if (moving_ && !swiping_ && touch != nullptr) {
        fling(touch->getLocationInView().y);
        return;
    }
    settleIntoRange();
}

void RollMenu::onTouchCancelled(engine::Touch* /*touch*/) {
    // A cancelled touch is never a tap and has no end point to glide from.
    hideHighlight();
    onTouchEnded(nullptr);
}

void RollMenu::fling(float endViewY) {
    const double milliseconds = getTimeTick() - touchTime_;
    runMoves(ScrollFling::plan(getPositionY(), maxScroll_, startY_, endViewY, milliseconds));
}

void RollMenu::settleIntoRange() {
    const std::vector<ScrollFling::Move> moves = ScrollFling::settle(getPositionY(), maxScroll_);
    if (!moves.empty()) {
        runMoves(moves);
    }
}

void RollMenu::runMoves(const std::vector<ScrollFling::Move>& moves) {
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    for (const ScrollFling::Move& move : moves) {
        engine::RefPtr<engine::ActionInterval> glide =
            engine::MoveTo::create(move.seconds, {getPositionX(), move.targetY});
        switch (move.easing) {
            case ScrollFling::Easing::sineOut:
                glide = engine::EaseSineOut::create(glide);
                break;
            case ScrollFling::Easing::sineIn:
                glide = engine::EaseSineIn::create(glide);
                break;
            case ScrollFling::Easing::none:
                break;
        }
        steps.push_back(glide);
    }
    steps.push_back(engine::CallFunc::create([this]() { stopMoving(); }));
    runAction(engine::Sequence::create(std::move(steps)));
}
