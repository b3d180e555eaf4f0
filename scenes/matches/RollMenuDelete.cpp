// The delete panel that a swipe pulls out of a match tile, and what the menu's confirmations
// do to a match: quit it, remove it, accept or decline its invitation.
#include <algorithm>
#include <cmath>

#include "app/Localization.h"
#include "engine/base/Log.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/RollMenu.h"
#include "scenes/menu/MainMenu.h"

namespace {

constexpr int kDeleteButtonPriority = 4;
// Points per second: a panel pulled out by 240 takes 0.25 seconds to go back.
constexpr float kCorrectionSpeed = 960.0f;
// Measured from the middle of the window, so a tile at rest stands at centreX_ - 305.
constexpr float kTileRestX = -305.0f;

}  // namespace

// Run at each theme change. The panel node is kept and only its children are replaced; it also
// returns to its resting place at the right edge. Button and label are cleared first, because
// either may fail to be made and the other methods test them for null.
void RollMenu::rebuildDeletePanel(bool classic) {
    if (deletePanel_) {
        deletePanel_->removeAllChildren(true);
    } else {
        deletePanel_ = engine::Node::create();
        addChild(deletePanel_, 1);
    }
    deletePanel_->setPosition(windowWidth_, 0);
    deleteButton_ = nullptr;
    deleteLabel_ = nullptr;

    const char* buttonFrame =
        classic ? "classic_menu_red_button.png" : "modern_facebook_button.png";
    // The modern button is an invisible touch area over a red band; the classic one is seen.
    deleteButton_ =
        TouchableSprite::createWithFrame(buttonFrame, 0, 0, 0, false, true, kDeleteButtonPriority);
    if (!classic) {
        if (engine::RefPtr<engine::Sprite> band =
                engine::Sprite::createWithSpriteFrameName("modern_tap_1.png")) {
            // Added before the button and the label, so it is drawn beneath them.
            band->setColor(engine::Color3B::red());
            band->setPosition(band->getContentSize().width / 2.0f, 0);
            deletePanel_->addChild(band);
        }
    }
    if (deleteButton_) {
        deleteButton_->setLitTexture(buttonFrame);
        if (classic) {
            deleteButton_->setScaleX(0.5f);
        } else {
            deleteButton_->setOpacity(0);
        }
        // The bounding box includes the scale, so this must follow setScaleX. A classic frame 200
        // wide is halved to 100 and placed at x 50, which puts its left edge on the panel's
        // origin.
        deleteButton_->setPosition(deleteButton_->getBoundingBox().size.width / 2.0f, 0);
        deleteButton_->setEndedAction([this](engine::Node*) { deleteButtonPressed(); });
        deletePanel_->addChild(deleteButton_);
    }
    deleteLabel_ = engine::Label::createWithTTF(
        "Delete", classic ? "HelveticaNeueBold.ttf" : "HelveticaNeue.ttf", classic ? 30 : 37);
    if (deleteLabel_) {
        deleteLabel_->setColor(engine::Color3B::white());
        if (deleteButton_) {
            deleteLabel_->setPosition(deleteButton_->getPosition());
        }
        deletePanel_->addChild(deleteLabel_);
    }
}

// The wording follows the same isEnded test as deleteButtonPressed, so the label matches the
// question the button asks. The tile must not be null.
void RollMenu::setDeleteLabelFor(MiniPreview* tile) {
    if (!deleteLabel_) {
        return;
    }
    const bool ended = tile->isEnded();
    deleteLabel_->setString(Localization::getString(ended ? "DELETE_BUTTON" : "QUIT_BUTTON"));
    if (MainMenu::getCurrentSkin() == MainMenu::skin_classic) {
        deleteLabel_->setFontSize(ended ? 25.0f : 30.0f);
    }
}

// The time comes from the panel's remaining distance and is used for the tile too, so both arrive
// together. Without a selected tile only the panel moves.
void RollMenu::slideDeletePanelAway() {
    if (!deletePanel_) {
        return;
    }
    const float seconds = std::fabs(deletePanel_->getPositionX() - windowWidth_) / kCorrectionSpeed;
    deletePanel_->stopAllActions();
    deletePanel_->runAction(engine::EaseOut::create(
        engine::MoveTo::create(seconds, {windowWidth_, deletePanel_->getPositionY()}), 3.0f));
    if (selectedTile_) {
        selectedTile_->stopAllActions();
        selectedTile_->runAction(engine::EaseOut::create(
            engine::MoveTo::create(seconds, {centreX_ + kTileRestX, selectedTile_->getPositionY()}),
            3.0f));
    }
}

// An ended match leads to the remove question, a running one to the quit question; nothing is
// changed in the match here. The flag is raised before onTouchEnded runs without a touch, which
// then puts the panel away.
void RollMenu::deleteButtonPressed() {
    MainMenu* menu = MainMenu::sharedInstance();
    if (!selectedTile_ || menu == nullptr) {
        return;
    }
    MainMenu::playTapSound();
    if (selectedTile_->isEnded()) {
        menu->showRemoveGameMessage(selectedTile_.get());
    } else {
        menu->showQuitGameMessage(selectedTile_.get());
    }
    closeDelete_ = true;
    onTouchEnded(nullptr);
}

// Disarmed before closing, so a second tap on the closing window gives no second answer.
void RollMenu::closeMessageWindow() {
    if (MainMenu* menu = MainMenu::sharedInstance()) {
        menu->disarmWindowButtons();
        menu->closeWindow(menu->messageWindow());
    }
}

// Only the service is told; unlike removeGame, this leaves the tile in the list.
void RollMenu::quitGame(MiniPreview* tile) {
    closeMessageWindow();
    if (tile != nullptr) {
        GameCenter::youQuit(tile->getMatchID());
    }
}

// The pointer is only compared, not followed, until it is found among the match tiles, so one to a
// tile already gone does no harm. The search starts at index 1, past the new-game tile.
void RollMenu::removeGame(MiniPreview* tile) {
    closeMessageWindow();
    // The new-game tile stays whatever happens; a tile already gone is not removed twice.
    auto found =
        std::find_if(tiles_.begin() + (tiles_.empty() ? 0 : 1), tiles_.end(),
                     [tile](const engine::RefPtr<MiniPreview>& t) { return t.get() == tile; });
    if (tile == nullptr || found == tiles_.end()) {
        engine::log("RollMenu: removeGame for a tile that is not in the list");
        return;
    }
    // An own reference keeps the tile alive through the removal. Should the service call
    // matchRemoved at once, the tile is dropped there and the dropTile below finds nothing to do.
    engine::RefPtr<MiniPreview> removed = *found;
    GameCenter::youDelete(removed->getMatchID());
    dropTile(removed);
}

void RollMenu::matchRemoved(const char* matchId) {
    auto found = matchId == nullptr ? tilesById_.end() : tilesById_.find(matchId);
    // Removed here first (the player's own remove), or never listed.
    if (found == tilesById_.end()) {
        return;
    }
    // The map holds plain pointers, so a counted reference is made for the time of the drop.
    dropTile(engine::RefPtr<MiniPreview>(found->second));
}

// Callers pass a reference of their own, not an element of tiles_: after the erase, an element at
// index 2 would name the tile that was at 3. A tile not in the list changes nothing.
void RollMenu::dropTile(const engine::RefPtr<MiniPreview>& removed) {
    auto found = std::find(tiles_.begin() + (tiles_.empty() ? 0 : 1), tiles_.end(), removed);
    if (found == tiles_.end()) {
        return;
    }
    tiles_.erase(found);
    tilesById_.erase(removed->getMatchID());
    // This set holds plain pointers and would otherwise keep one to a destroyed tile.
    unsorted_.erase(removed.get());
    removed->removeFromParent(true);
    if (selectedTile_ == removed) {
        selectedTile_ = nullptr;
    }
    if (refreshTile_ == removed) {
        refreshTile_ = nullptr;
    }
    // The cleared flag lets the sort run without waiting for a finger. The scroll range is then
    // taken from the shorter list, and ending the stroke without a touch puts the delete panel
    // away.
    touching_ = false;
    sortMatches();
    computeMaxScroll();
    onTouchEnded(nullptr);
}

// The service gets its answer between disarming the buttons and closing the window, so the tile's
// identifier is read before the window goes. With a null tile the window just closes.
void RollMenu::acceptInvitation(MiniPreview* tile) {
    if (MainMenu* menu = MainMenu::sharedInstance()) {
        menu->disarmWindowButtons();
    }
    if (tile != nullptr) {
        GameCenter::acceptInvitation(tile->getMatchID());
    }
    if (MainMenu* menu = MainMenu::sharedInstance()) {
        menu->closeWindow(menu->messageWindow());
    }
}

// Same order as accepting. The tile is not dropped here.
void RollMenu::declineInvitation(MiniPreview* tile) {
    if (MainMenu* menu = MainMenu::sharedInstance()) {
        menu->disarmWindowButtons();
    }
    if (tile != nullptr) {
        GameCenter::declineInvitation(tile->getMatchID());
    }
    if (MainMenu* menu = MainMenu::sharedInstance()) {
        menu->closeWindow(menu->messageWindow());
    }
}
