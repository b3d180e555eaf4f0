// The two themes of the game scene. Applying one removes every picture of the other, sets the
// disc colours, builds the board, the cells' sprites, the panel pictures, the window dimmer and
// the menu and undo buttons, and restyles the panel's labels, which survive the change.
#include <cstdio>

#include "engine/resources/Animation.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/BoardGeometry.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/shared/FullBleed.h"

namespace {

// prefix: "b2w_" (black turning white) or "w2b_".
engine::RefPtr<engine::Animation> makeFlipAnimation(const char* prefix) {
    // Collects frames 001 to 010, such as "b2w_001.png". A missing one is logged and left out,
    // which shortens the flip instead of preventing it; all ten last 10 x 0.033 = 0.33 seconds.
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int number = 1; number <= 10; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d.png", prefix, number);
        if (auto frame = cache->getSpriteFrameByName(name)) {
            frames.push_back(frame);
        } else {
            engine::log("ReversiGame: flip frame %s is missing", name);
        }
    }
    auto animation = engine::Animation::create(frames, 0.033f);
    if (animation) {
        // The disc must keep the last frame, its new colour, and not jump back to the picture it
        // had before the flip.
        animation->setRestoreOriginalFrame(false);
    }
    return animation;
}

// Only logs a missing picture and hands the null on, so every caller has to test for it before
// use.
engine::RefPtr<engine::Sprite> frameSprite(const char* frame) {
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        engine::log("ReversiGame: picture %s is missing", frame);
    }
    return sprite;
}

}  // namespace

// Works on the shared game, and does nothing when there is none; the same holds for setIOS7Skin.
void ReversiGame::setClassicSkin() {
    if (m_sharedGame != nullptr) {
        m_sharedGame->applySkin(skin_classic);
    }
}

void ReversiGame::setIOS7Skin() {
    if (m_sharedGame != nullptr) {
        m_sharedGame->applySkin(skin_modern);
    }
}

// The order matters throughout: old pictures go first, then skin_ changes, because the builders
// and refreshNameHalos read it, and the atlas comes in before any frame is looked up by name. The
// labels must already exist.
void ReversiGame::applySkin(int newSkin) {
    // skin_ alone is not enough, as it may equal newSkin before anything is built; the first
    // cell's disc shows that the sprites are really there.
    if (skin_ == newSkin && cellDiscs_[0]) {
        return;
    }
    const bool classic = newSkin == skin_classic;
    // Set before the builders run, since they colour the score indicator with blackColor_. The
    // side called white is drawn red in the modern skin.
    blackColor_ = engine::Color3B{0, 0, 0};
    whiteColor_ = classic ? engine::Color3B{255, 255, 255} : engine::Color3B{255, 0, 0};
    removeChildrens();
    // The board lists go with the sprites; the next opened game replays its record.
    board_ = reversi::Board();
    skin_ = newSkin;

    // The menu normally brings the theme's atlas in when it builds the same theme; loading an
    // atlas that is in already does nothing.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        classic ? "reversi_classic_1_atlas.plist" : "reversi_modern_1_atlas.plist");

    // The dimmer and the cover lie over the bars of a taller or wider screen too.
    windowDimmer_ = full_bleed::colourLayer(engine::Color4B{0, 0, 0, 255});
    // The layer is made opaque black and then cleared, so dimming needs only a change of opacity.
    windowDimmer_->setOpacity(0);
    addChild(windowDimmer_, 4);

    if (!classic) {
        modernCover_ = full_bleed::colourLayer(engine::Color4B{255, 255, 255, 255});
        // Clear until fadeIn or fadeOut uses it, so that the page can be seen even if no fade has
        // run.
        modernCover_->setOpacity(0);
        addChild(modernCover_, 4);
    } else if (!blackToWhiteAnimation_ || !whiteToBlackAnimation_) {
        // Needs the classic atlas loaded above. The animations are kept when the skin changes, so
        // returning to the classic skin does not build them again; if either is missing, both are
        // tried anew.
        blackToWhiteAnimation_ = makeFlipAnimation("b2w_");
        whiteToBlackAnimation_ = makeFlipAnimation("w2b_");
    }

    // The board picture goes in before the cells' sprites: at the same z-order the later child
    // is drawn on top, and the discs must lie on the board, not under it.
    if (classic) {
        buildClassicSkin();
    } else {
        buildModernSkin();
    }
    buildBoardSprites();
    // Comes after the skin's builder, because each button takes its place from its caption's
    // position.
    buildSkinButtons();
    // The builders have changed the names' fonts and colours, and skin_ now decides whether halos
    // are shown.
    refreshNameHalos();
}

// Makes the hidden sprites of all 64 cells in advance, so that a move only has to show and change
// them. It reads skin_ and the board's position, which must be set by then.
void ReversiGame::buildBoardSprites() {
    const bool classic = skin_ == skin_classic;
    for (int cell = 0; cell < 64; ++cell) {
        const auto at = BoardGeometry::cellCentre(cell, boardLeft_, boardTopBase_, classic);
        const auto index = static_cast<std::size_t>(cell);
        // The marker is added before the disc, so the disc lies above it.
        auto marker = frameSprite(classic ? "classic_dots.png" : "modern_fishka_white.png");
        auto disc = frameSprite(classic ? "w2b_000.png" : "modern_fishka_white.png");
        // A cell gets its marker and disc together or not at all, so code that finds the disc may
        // expect the marker too.
        if (!marker || !disc) {
            continue;
        }
        marker->setPosition(at.x, at.y);
        marker->setVisible(false);
        // In the modern skin marker and disc share one picture; at 0.15 of its size it becomes a
        // small dot.
        marker->setScale(0.15f);
        addChild(marker, 2);
        disc->setPosition(at.x, at.y);
        disc->setVisible(false);
        // In the classic skin the disc shares z-order 2 with the marker and the board, and lies on
        // top only because it is added last. The modern disc has a layer of its own.
        addChild(disc, classic ? 2 : 3);
        moveMarkers_[index] = marker;
        cellDiscs_[index] = disc;
        // The frame animations are made for the classic skin only; the modern one gets a second
        // disc instead, one layer above the first. Its entry stays null if the picture is missing.
        if (!classic) {
            auto overlay = frameSprite("modern_fishka_white.png");
            if (overlay) {
                overlay->setPosition(at.x, at.y);
                overlay->setVisible(false);
                addChild(overlay, 4);
                flipOverlays_[index] = overlay;
            }
        }
    }
}

// Places the classic pictures and restyles the labels around the scene's centre. Labels are used
// untested, so initLabels must have succeeded, while pictures may be null.
void ReversiGame::buildClassicSkin() {
    const float cx = centreX_;
    const float cy = centreY_;
    // Hands the sprite back even when it is null, so a member always mirrors whether its picture
    // is there, and later code can test it.
    auto place = [this](engine::RefPtr<engine::Sprite> sprite, float x, float y, int z) {
        if (sprite) {
            sprite->setPosition(x, y);
            addChild(sprite, z);
        }
        return sprite;
    };
    // The same picture is used twice: at z-order 1 it is the background, at 4 the cover that
    // fadeIn clears away and fadeOut brings back. Unlike the modern cover, this one starts at full
    // opacity.
    classicBackground_ = place(engine::Sprite::create("classic_fon.png"), cx, cy, 1);
    classicCover_ = place(engine::Sprite::create("classic_fon.png"), cx, cy, 4);
    // The felt goes on into the bars of a taller or wider screen.
    for (engine::Sprite* felt : {classicBackground_.get(), classicCover_.get()}) {
        if (felt != nullptr) {
            full_bleed::cover(*felt);
        }
    }
    boardPicture_ = place(frameSprite("classic_gamefield.png"), cx, cy, 2);
    // The light is laid over the held window button; under the window (z-order 6) it could
    // never be seen.
    buttonHighlight_ = place(frameSprite("classic_menu_small_tap.png"), cx, cy, 7);
    if (buttonHighlight_) {
        buttonHighlight_->setOpacity(0);
    }
    // Starting places only; showPanelForLocalColour moves the icons once the local player's colour
    // is known.
    blackDiscIcon_ = place(frameSprite("classic_fishka_black.png"), cx + 51, cy + 392, 3);
    whiteDiscIcon_ = place(frameSprite("classic_fishka_white.png"), cx - 50, cy + 392, 3);
    lessonFinger_ = place(frameSprite("classic_finger.png"), cx, cy, 4);
    if (lessonFinger_) {
        lessonFinger_->setOpacity(0);
    }
    myAvatarMask_ = place(frameSprite("classic_avatar_mask.png"), cx - 226, cy + 404, 3);
    enemyAvatarMask_ = place(frameSprite("classic_avatar_mask.png"), cx + 226, cy + 404, 3);
    // The placeholders lie one layer below their masks, at the same points. The computer's avatar
    // shares the opponent's spot one layer lower still, and would be covered if fadeIn did not
    // hide the placeholder.
    myAnonymousAvatar_ = place(frameSprite("classic_anonymous.png"), cx - 226, cy + 404, 2);
    enemyAnonymousAvatar_ = place(frameSprite("classic_anonymous.png"), cx + 226, cy + 404, 2);
    cpuAvatar_ = place(frameSprite("classic_ai.png"), cx + 226, cy + 404, 1);

    const engine::Color3B white{255, 255, 255};
    const engine::Color3B black{0, 0, 0};
    // The labels outlive a change of skin and still carry the other theme's look, so each property
    // the two themes set differently must be set here as well.
    menuCaption_->setFontName("HelveticaNeueBold.ttf");
    menuCaption_->setFontSize(48);
    menuCaption_->setColor(white);
    menuCaption_->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    menuCaption_->setPosition(cx - 236, cy - 343);
    undoCaption_->setFontName("HelveticaNeueBold.ttf");
    undoCaption_->setFontSize(48);
    undoCaption_->setColor(white);
    // Anchored at its right edge, the word stays at centre + 300 and grows to the left in
    // languages where it is longer. buildSkinButtons allows for this.
    undoCaption_->setAnchorPoint(engine::Vec2{1.0f, 0.5f});
    undoCaption_->setHorizontalAlignment(engine::TextHAlignment::right);
    undoCaption_->setPosition(cx + 300, cy - 343);
    for (engine::Label* score : {myScore_.get(), enemyScore_.get()}) {
        score->setFontName("HelveticaNeueBold.ttf");
        score->setFontSize(40);
        // Centred, so that one and two digits both stand in the middle of the disc icons.
        score->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
        score->setHorizontalAlignment(engine::TextHAlignment::center);
    }
    myScore_->setPosition(cx - 87, cy + 402);
    enemyScore_->setPosition(cx + 98, cy + 402);
    scoreIndicator_->setFontName("HelveticaNeueBold.ttf");
    scoreIndicator_->setFontSize(48);
    scoreIndicator_->setColor(blackColor_);
    // The point the indicator turns around lies slightly below the middle, at 0.425 of the label's
    // height.
    scoreIndicator_->setAnchorPoint(engine::Vec2{0.5f, 0.425f});
    scoreIndicator_->setPosition(cx - 11, cy + 373);
    for (engine::Label* name : {myNameLabel_.get(), enemyNameLabel_.get()}) {
        name->setFontName("HelveticaNeueBold.ttf");
        name->setFontSize(22);
        name->setColor(black);
        name->setHorizontalAlignment(engine::TextHAlignment::center);
    }
    myNameLabel_->setPosition(cx - 226, cy + 333);
    enemyNameLabel_->setPosition(cx + 226, cy + 333);
    lessonLabel_->setChildFontName("HelveticaNeueBold.ttf");
    lessonLabel_->setChildFontSize(40);
    lessonLabel_->setColor(white);
    lessonLabel_->setOpacity(0);
    lessonLabel_->setPosition(cx, static_cast<float>(boardTopBase_ - 100));
}

// The counterpart of buildClassicSkin: the same labels and members, with other pictures, layers
// and measures. What one sets on a label, the other has to set too, or the former look shows
// through.
void ReversiGame::buildModernSkin() {
    const float cx = centreX_;
    const float cy = centreY_;
    auto place = [this](engine::RefPtr<engine::Sprite> sprite, float x, float y, int z) {
        if (sprite) {
            sprite->setPosition(x, y);
            addChild(sprite, z);
        }
        return sprite;
    };
    // The white page covers the bars of a taller or wider screen, and the 50 points the scene
    // is moved down in every mode but the lesson.
    modernBackground_ = full_bleed::colourLayer(engine::Color4B{255, 255, 255, 255});
    addChild(modernBackground_, 0);
    boardPicture_ = place(frameSprite("modern_gamefield.png"), cx, cy, 1);
    lessonFinger_ = place(frameSprite("modern_finger.png"), cx, cy, 4);
    if (lessonFinger_) {
        lessonFinger_->setOpacity(0);
    }
    myAvatarMask_ = place(frameSprite("modern_avatar_mask.png"), cx - 226, cy + 392, 2);
    enemyAvatarMask_ = place(frameSprite("modern_avatar_mask.png"), cx + 226, cy + 392, 2);
    myAnonymousAvatar_ = place(frameSprite("modern_anonymous.png"), cx - 226, cy + 392, 1);
    enemyAnonymousAvatar_ = place(frameSprite("modern_anonymous.png"), cx + 226, cy + 392, 1);
    // Same place and same z-order as the opponent's placeholder, so fadeIn must show only one of
    // the two.
    cpuAvatar_ = place(frameSprite("modern_ai.png"), cx + 226, cy + 392, 1);

    const engine::Color3B black{0, 0, 0};
    for (engine::Label* caption : {menuCaption_.get(), undoCaption_.get()}) {
        caption->setFontName("HelveticaNeueUltraLight.ttf");
        caption->setFontSize(60);
        caption->setColor(black);
    }
    menuCaption_->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    menuCaption_->setPosition(cx - 230, cy - 345);
    undoCaption_->setAnchorPoint(engine::Vec2{1.0f, 0.5f});
    undoCaption_->setHorizontalAlignment(engine::TextHAlignment::right);
    undoCaption_->setPosition(cx + 300, cy - 345);
    for (engine::Label* score : {myScore_.get(), enemyScore_.get()}) {
        score->setFontName("HelveticaNeueUltraLight.ttf");
        score->setFontSize(100);
    }
    // Your count ends at centre - 50 and the opponent's begins at centre + 51, so going from 9 to
    // 10 widens each count outwards and keeps the room for the indicator between them.
    myScore_->setAnchorPoint(engine::Vec2{1.0f, 0.5f});
    myScore_->setHorizontalAlignment(engine::TextHAlignment::right);
    myScore_->setPosition(cx - 50, cy + 392);
    enemyScore_->setAnchorPoint(engine::Vec2{0.0f, 0.5f});
    enemyScore_->setHorizontalAlignment(engine::TextHAlignment::left);
    enemyScore_->setPosition(cx + 51, cy + 392);
    scoreIndicator_->setFontName("HelveticaNeueUltraLight.ttf");
    scoreIndicator_->setFontSize(100);
    scoreIndicator_->setColor(blackColor_);
    scoreIndicator_->setAnchorPoint(engine::Vec2{0.5f, 0.425f});
    scoreIndicator_->setPosition(cx - 29, cy + 341);
    for (engine::Label* name : {myNameLabel_.get(), enemyNameLabel_.get()}) {
        name->setFontName("HelveticaNeueLight.ttf");
        name->setFontSize(24);
        name->setColor(black);
        name->setHorizontalAlignment(engine::TextHAlignment::center);
    }
    myNameLabel_->setPosition(cx - 226, cy + 330);
    enemyNameLabel_->setPosition(cx + 226, cy + 330);
    lessonLabel_->setChildFontName("HelveticaNeueLight.ttf");
    lessonLabel_->setChildFontSize(24);
    lessonLabel_->setColor(black);
    // A lesson text still showing from the other skin is cleared.
    lessonLabel_->setOpacity(0);
    lessonLabel_->setPosition(cx, static_cast<float>(boardTopBase_ - 100));
}

// Lays an invisible button at each caption: the player sees the word, the button takes the touch.
// refreshPanelCaptions later fits the touch areas to the words.
void ReversiGame::buildSkinButtons() {
    const bool classic = skin_ == skin_classic;
    const char* picture = classic ? "classic_menu_small_button.png" : "modern_fishka_white.png";
    const float extraWidth = classic ? 0.0f : 100.0f;
    auto makeButton = [&](engine::Label* caption) {
        auto button = TouchableSprite::createWithFrame(picture, 0, extraWidth, 100, false, true, 4);
        // Returned as null when the picture is missing; both callers below test for this before
        // adding it.
        if (!button) {
            return button;
        }
        button->setLitTexture(picture);
        button->setTouchAnchorPoint(engine::Vec2{0.5f, 0.9f});
        if (!classic) {
            button->setColor(engine::Color3B{0, 0, 0});
            // As the button itself cannot be seen, the press is shown on the caption. Holding the
            // plain pointer is possible because the labels survive a change of skin, while the
            // buttons are made anew.
            button->setBeganAction([this, caption](engine::Node*) { buttonTouchBegan(caption); });
            button->setCanceledAction(
                [this, caption](engine::Node*) { buttonTouchEnded(caption); });
        }
        // An opacity of 0, not setVisible(false): the sprite is merely clear.
        button->setOpacity(0);
        return button;
    };
    menuButton_ = makeButton(menuCaption_.get());
    if (menuButton_) {
        menuButton_->setPosition(menuCaption_->getPosition());
        menuButton_->setEndedAction([this](engine::Node*) {
            // A lesson keeps nothing: it is left as its end window leaves it, a window that is
            // open (the colour choice) closing quietly under the caption's one tap.
            if (MainMenu::getReversiLocation() == reversi_lesson && windowIsOpen()) {
                MainMenu::playTapSound();
                menuPressed(true);
            } else {
                menuPressed(false);
            }
        });
        menuButton_->setStatus(false);
        addChild(menuButton_, 1, menuButtonTag);
    }
    undoButton_ = makeButton(undoCaption_.get());
    if (undoButton_) {
        const engine::Vec2 at = undoCaption_->getPosition();
        // The caption's position is its right edge, so the button is shifted left towards the
        // word's middle: classic to centre + 300 - 120 = centre + 180, modern to centre + 170.
        undoButton_->setPosition(at.x - (classic ? 120.0f : 130.0f), at.y);
        undoButton_->setEndedAction([this](engine::Node*) { undoPressed(); });
        addChild(undoButton_, 1);
    }
}
