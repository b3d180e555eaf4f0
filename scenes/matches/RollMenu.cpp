// The match list object: made once on the menu layer, shown and hidden behind a cover of the
// theme, restyled with the menu's theme.
#include "scenes/matches/RollMenu.h"

#include "engine/runtime/Director.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

// A function-local static, built at the first call, holds the one lasting reference to the list.
// Both accessors below go through it, so removing the list from the menu's layer does not destroy
// it.
engine::RefPtr<RollMenu>& sharedList() {
    static engine::RefPtr<RollMenu> list;
    return list;
}

// Seconds. Both fades use it, and fadeOut also adds it to the delay so that the list hides just as
// its cover has become solid.
constexpr float coverFade = 0.5f;

}  // namespace

RollMenu::RollMenu() = default;

RollMenu::~RollMenu() = default;

// A failed build is not stored, so the next call tries again; callers must be ready for null.
RollMenu* RollMenu::sharedInstance() {
    engine::RefPtr<RollMenu>& list = sharedList();
    if (!list) {
        engine::RefPtr<RollMenu> made = engine::makeInitialized<RollMenu>();
        if (!made) {
            engine::log("RollMenu: the match list could not be built");
            return nullptr;
        }
        // Stored before the menu is asked for: a call that came back here from the menu would find
        // this list and not build a second one.
        list = made;
        if (MainMenu* menu = MainMenu::sharedInstance()) {
            menu->addChild(list, 1);
        }
    }
    return list.get();
}

RollMenu* RollMenu::existingInstance() {
    return sharedList().get();
}

// The new-game tile comes first because the skin call restyles tiles and the scroll range is
// computed from them. The covers start at opacity 0, and the list stays hidden until fadeIn shows
// it.
bool RollMenu::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    windowWidth_ = window.width;
    windowHeight_ = window.height;
    centreX_ = window.width * 0.5f;
    centreY_ = window.height * 0.5f;
    touching_ = false;
    scrolling_ = false;
    swiping_ = false;
    swipeIndex_ = -1;
    setVisible(false);
    createNewGameTile();

    zoomCover_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), windowWidth_,
                                            windowHeight_ + 500);
    if (zoomCover_) {
        zoomCover_->setOpacity(0);
        addChild(zoomCover_, 1);
    }

    const bool classic = MainMenu::getCurrentSkin() == MainMenu::skin_classic;
    replaceHighlight(classic);
    carrier_ = engine::Sprite::createWithSpriteFrameName(classic ? "classic_avatar_mask.png"
                                                                 : "modern_fishka_white.png");
    if (!carrier_) {
        // Any node carries actions; the picture only keeps it alike to the list's tiles.
        carrier_ = engine::Sprite::create();
    }
    if (classic) {
        setClassicSkin();
    } else {
        setIOS7Skin();
    }
    carrier_->setOpacity(0);
    addChild(carrier_);

    fadeCover_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), windowWidth_,
                                            windowHeight_);
    if (fadeCover_) {
        fadeCover_->setOpacity(0);
        addChild(fadeCover_, 5);
    }
    computeMaxScroll();
    return true;
}

// The sprite is replaced because each theme has its own frame and its own layer: 1 in the classic
// theme, -1 in the modern one, which puts it behind children at 0. It starts transparent. For a
// frame 144 high the classic y is 155 + 72 - 7 + 15 = 235 above the centre, the modern one 220.
void RollMenu::replaceHighlight(bool classic) {
    if (highlight_) {
        highlight_->removeFromParent(true);
        highlight_ = nullptr;
    }
    highlight_ = engine::Sprite::createWithSpriteFrameName(classic ? "classic_box_tap.png"
                                                                   : "modern_tap_1.png");
    if (!highlight_) {
        return;
    }
    const engine::Size size = highlight_->getContentSize();
    highlight_->setOpacity(0);
    if (classic) {
        highlight_->setPosition(centreX_ - 305 + size.width / 2,
                                centreY_ + 155 + size.height / 2 - 7 + 15);
        addChild(highlight_, 1);
    } else {
        highlight_->setPosition(centreX_, centreY_ + 155 + size.height / 2 - 7);
        addChild(highlight_, -1);
    }
}

// The background picture is loaded at the first classic use and kept through later theme changes,
// so switching back and forth does not add a second one.
void RollMenu::setClassicSkin() {
    if (!classicBackground_) {
        classicBackground_ = engine::Sprite::create("classic_fon.png");
        if (classicBackground_) {
            classicBackground_->setOpacity(0);
            addChild(classicBackground_, 5);
        }
    }
    replaceHighlight(true);
    hideHighlight();
    restyleTiles(true);
    rebuildDeletePanel(true);
}

void RollMenu::setIOS7Skin() {
    replaceHighlight(false);
    hideHighlight();
    restyleTiles(false);
    rebuildDeletePanel(false);
}

// The skin is read at each call, so a theme change counts from the next fade on. The result is
// null when the cover's picture could not be made, which is why both fades test it.
engine::Node* RollMenu::themeCover() const {
    if (MainMenu::getCurrentSkin() == MainMenu::skin_classic) {
        return classicBackground_.get();
    }
    return fadeCover_.get();
}

// The covers are children of the list and move with it, so the list's own offset is taken away.
// With the list at y 300 the modern cover goes to -300; the classic one, placed by its centre and
// say 1136 high, goes to 568 - 300 = 268. The place is worked out once, so it holds only while the
// list stands still.
void RollMenu::placeCover(engine::Node* cover) {
    // The cover stands still on the screen however far the list has scrolled.
    if (cover == classicBackground_.get()) {
        cover->setPosition(centreX_, cover->getContentSize().height / 2 - getPositionY());
    } else {
        cover->setPosition(0, -getPositionY());
    }
}

// Two timelines run side by side, one on the cover and one on the list. With a delay of 0.3 the
// list appears at 0.3 under a solid cover, touches start at 0.8 when the cover is clear, and sorts
// held back since holdOrder get their turn at 1.3.
void RollMenu::fadeIn(float delaySeconds) {
    scrolling_ = false;
    swiping_ = false;
    holdOrder();
    if (engine::Node* cover = themeCover()) {
        placeCover(cover);
        cover->stopAllActions();
        cover->setOpacity(255);
        cover->runAction(
            sequence({delay(delaySeconds), fadeTo(coverFade, 0), call([this]() { enableTouch(); }),
                      delay(coverFade), call([this]() { checkSort(); })}));
    }
    runAction(sequence({delay(delaySeconds), show()}));
}

// Stopping the cover's actions also cancels an enableTouch still waiting from a fadeIn, so a list
// that leaves halfway through appearing does not get its touches back. With a delay of 0.2 the
// cover is solid at 0.7, and the list hides at that moment.
void RollMenu::fadeOut(float delaySeconds) {
    disableTouch();
    if (engine::Node* cover = themeCover()) {
        placeCover(cover);
        cover->stopAllActions();
        cover->setOpacity(0);
        cover->runAction(sequence({delay(delaySeconds), fadeTo(coverFade, 255), opacityNow(0)}));
    }
    runAction(sequence({delay(delaySeconds + coverFade), hide()}));
}

// The touch flag is cleared first, since a list held by a finger would put the sort off.
void RollMenu::newGameCreated() {
    touching_ = false;
    sortMatches();
    // The newest match is the first one after the new-game tile.
    if (carrier_) {
        // The tile is looked up when the half second is over, not before it, so a tile removed
        // meanwhile is not opened. With only the new-game tile left, nothing happens.
        carrier_->runAction(sequence({delay(0.5f), call([this]() {
                                          const auto& tiles = getTiles();
                                          if (tiles.size() > 1) {
                                              scaleInToMatch(tiles[1].get());
                                          }
                                      })}));
    }
}
