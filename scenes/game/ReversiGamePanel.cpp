// The players and score panel: names, avatars or photos, the two counts in the players'
// colours, the captions of the menu and undo buttons, and the fades in and out.
#include <cstdio>
#include <string>
#include <utility>

#include "app/Localization.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/CaptionTouchArea.h"
#include "scenes/game/PlayerName.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

// Sixteen characters are enough for the longest int: "-2147483648" takes 12 with its closing zero,
// so no count is cut short. A count of 64 comes back as "64".
std::string countText(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    return text;
}

// The menu caption's key, numbered like the menu's own extras buttons.
std::string menuCaptionKey() {
    // The two parts join to "EXTRAS_BUTTON_5", 15 characters and a closing zero, which fits the
    // 32. initLabels and refreshPanelCaptions both take the key from here, so a change of number
    // reaches both.
    char key[32];
    std::snprintf(key, sizeof key, "%s5", "EXTRAS_BUTTON_");
    return key;
}

// How far around its word a caption takes a touch.
constexpr float kCaptionTouchMargin = 10.0f;

// A label that could not be made comes back as null; initLabels tests all of its labels together
// rather than each one here.
engine::RefPtr<engine::Label> makeLabel(const std::string& text, const char* font, float size) {
    return engine::Label::createWithTTF(text, font, size);
}

}  // namespace

// Must succeed before a skin is applied or the panel is refreshed, since those methods use the
// captions, counts and names without testing them. Fonts, sizes and most positions given here are
// provisional: buildClassicSkin and buildModernSkin set their own on these same labels.
bool ReversiGame::initLabels() {
    // applySkin reads cellDiscs_[0] to learn whether a skin is already built, so the list has to
    // start out null for the first skin to be built at all.
    for (auto* sprites : {&cellDiscs_, &moveMarkers_, &flipOverlays_}) {
        sprites->fill(nullptr);
    }
    scoreIndicator_ = makeLabel(">", "HelveticaNeueUltraLight.ttf", 100);
    myScore_ = makeLabel("", "HelveticaNeueUltraLight.ttf", 100);
    enemyScore_ = makeLabel("", "HelveticaNeueUltraLight.ttf", 100);
    myNameLabel_ = makeLabel(Localization::getString("MY_NAME"), "HelveticaNeueLight.ttf", 24);
    enemyNameLabel_ = makeLabel(Localization::getString("ANON_NAME"), "HelveticaNeueLight.ttf", 24);
    menuCaption_ =
        makeLabel(Localization::getString(menuCaptionKey()), "HelveticaNeueUltraLight.ttf", 60);
    undoCaption_ = makeLabel(Localization::getString("UNDO"), "HelveticaNeueUltraLight.ttf", 60);
    lessonLabel_ = MyLabel::createWithTTF(" ", "HelveticaNeueLight.ttf", 30, -6);
    // The test stands before the first addChild, so a failure leaves no half-built panel among the
    // scene's children.
    if (!scoreIndicator_ || !myScore_ || !enemyScore_ || !myNameLabel_ || !enemyNameLabel_ ||
        !menuCaption_ || !undoCaption_ || !lessonLabel_) {
        engine::log("ReversiGame: the panel's fonts could not be loaded");
        return false;
    }

    // The position now places the label's lower left corner, while the anchor point the skins set
    // remains the point the indicator turns around.
    scoreIndicator_->setIgnoreAnchorPointForPosition(true);
    addChild(scoreIndicator_, 2);
    addChild(myScore_, 4);
    addChild(enemyScore_, 4);
    addChild(myNameLabel_, 2);
    addChild(enemyNameLabel_, 2);
    myNameHalo_ = NameHalo::create(*myNameLabel_);
    enemyNameHalo_ = NameHalo::create(*enemyNameLabel_);
    for (auto [name, halo] : {std::pair{myNameLabel_.get(), myNameHalo_.get()},
                              std::pair{enemyNameLabel_.get(), enemyNameHalo_.get()}}) {
        // A halo is a child of its name, drawn behind it at z-order -1. With cascading opacity it
        // fades together with the name, so fadeIn and fadeOut need not list it. It stays hidden
        // until refreshNameHalos has looked at the skin.
        if (halo != nullptr) {
            name->setCascadeOpacityEnabled(true);
            name->addChild(engine::RefPtr<engine::Node>(halo), -1);
            halo->setVisible(false);
        }
    }
    addChild(menuCaption_, 2);
    addChild(undoCaption_, 2);
    lessonLabel_->setOpacity(0);
    lessonLabel_->setPosition(centreX_, static_cast<float>(boardTopBase_ - 100));
    addChild(lessonLabel_, 4);
    return true;
}

// Sets the words first and the touch areas second, because coverCaption must work from the caption
// as it now reads. Call it again after a change of language or of skin, as a new skin makes new
// buttons.
void ReversiGame::refreshPanelCaptions() {
    menuCaption_->setString(Localization::getString(menuCaptionKey()));
    undoCaption_->setString(Localization::getString("UNDO"));
    // A caption's button lies off its word's centre; its touch area reaches over every letter
    // however long the word is in the player's language.
    for (auto [button, caption] : {std::pair{menuButton_.get(), menuCaption_.get()},
                                   std::pair{undoButton_.get(), undoCaption_.get()}}) {
        // A button is null when its picture could not be made; its caption is still translated
        // above.
        if (button != nullptr) {
            coverCaption(*button, *caption, kCaptionTouchMargin);
        }
    }
}

// Works out the local player's colour from two facts: which colour moves and whether that move is
// the local player's. If both hold or neither does, the local player is black. With black to move
// and the turn not yours, you hold the other colour, and setBlueTurn shows the panel that way.
void ReversiGame::setScoreData() {
    const bool yours = yoursForPanel();
    const bool blackMoves = board_.blackToMove();
    if (blackMoves && yours) {
        engine::log("Your turn, black.");
        setRedTurn();
    } else if (blackMoves) {
        engine::log("Not your turn, red.");
        setBlueTurn();
    } else if (yours) {
        engine::log("Your turn, red.");
        setBlueTurn();
    } else {
        engine::log("Not your turn, black.");
        setRedTurn();
    }
}

// Despite the name, the choice made here is not whose turn it is but that the local player's side
// is drawn as black.
void ReversiGame::setRedTurn() {
    showPanelForLocalColour(true);
}

void ReversiGame::setBlueTurn() {
    showPanelForLocalColour(false);
}

// The local player's count, name and disc stand on the left in the local player's colour.
void ReversiGame::showPanelForLocalColour(bool localPlaysBlack) {
    // Colours and counts are chosen by the same flag, so they cannot drift apart. With 20 black
    // and 30 white discs and a local player on white, the left shows 30 and the right 20.
    const engine::Color3B mine = localPlaysBlack ? blackColor_ : whiteColor_;
    const engine::Color3B theirs = localPlaysBlack ? whiteColor_ : blackColor_;
    const int myCount = localPlaysBlack ? board_.blackCount() : board_.whiteCount();
    const int theirCount = localPlaysBlack ? board_.whiteCount() : board_.blackCount();
    myScore_->setString(countText(myCount));
    enemyScore_->setString(countText(theirCount));
    myNameLabel_->setColor(mine);
    enemyNameLabel_->setColor(theirs);
    // The halos follow the labels, so this has to come after the names have their new colours.
    refreshNameHalos();
    if (skin_ == skin_classic) {
        // The counts stand on the disc icons, so they take the other colour.
        myScore_->setColor(theirs);
        enemyScore_->setColor(mine);
        // Both icons are moved or neither, so one missing picture cannot leave two sides claiming
        // the same place. These positions replace the ones buildClassicSkin gave, putting the
        // local player's disc under the left count.
        if (blackDiscIcon_ && whiteDiscIcon_) {
            engine::Sprite* myIcon = localPlaysBlack ? blackDiscIcon_.get() : whiteDiscIcon_.get();
            engine::Sprite* theirIcon =
                localPlaysBlack ? whiteDiscIcon_.get() : blackDiscIcon_.get();
            myIcon->setPosition(centreX_ - 87.0f, centreY_ + 401.0f);
            theirIcon->setPosition(centreX_ + 99.0f, centreY_ + 401.0f);
        }
    } else {
        myScore_->setColor(mine);
        enemyScore_->setColor(theirs);
    }
}

// Sets the local player's name only; the opponent's comes through receiveEnemyName. An unlisted
// mode keeps the name already shown.
void ReversiGame::setPlayerData() {
    switch (MainMenu::getReversiLocation()) {
        case reversi_online:
            myNameLabel_->setString(shortenPlayerName(GameCenter::getMyName()));
            break;
        case reversi_cpu:
        case reversi_profy:
        case reversi_lesson:
            myNameLabel_->setString(Localization::getString("MY_NAME"));
            break;
        case reversi_two_players:
            myNameLabel_->setString(Localization::getString("PLAYER1_NAME"));
            break;
        default:
            break;
    }
    refreshNameHalos();
}

// Has to be called after any change to a name's text, colour or font, as a halo does not notice
// these by itself. Hidden halos are brought up to date too, so they already match when the classic
// skin shows them.
void ReversiGame::refreshNameHalos() {
    const bool shown = skin_ == skin_classic;
    for (auto [name, halo] : {std::pair{myNameLabel_.get(), myNameHalo_.get()},
                              std::pair{enemyNameLabel_.get(), enemyNameHalo_.get()}}) {
        if (name != nullptr && halo != nullptr) {
            halo->setVisible(shown);
            halo->follow(*name);
        }
    }
}

void ReversiGame::receiveEnemyName(const char* name) {
    // Without a name the label keeps its present text.
    if (name == nullptr) {
        return;
    }
    enemyNameLabel_->setString(shortenPlayerName(name));
    refreshNameHalos();
    GameCenter::initPlayerDataForMatch(nullptr);
}

void ReversiGame::receiveMyPhoto(engine::RefPtr<engine::Texture2D> texture) {
    receivePhoto(std::move(texture), true);
}

void ReversiGame::receiveEnemyPhoto(engine::RefPtr<engine::Texture2D> texture) {
    receivePhoto(std::move(texture), false);
}

// Takes a photo for either side. An empty texture changes nothing, so the anonymous avatar stays
// in view until a real photo arrives.
void ReversiGame::receivePhoto(engine::RefPtr<engine::Texture2D> texture, bool mine) {
    if (!texture) {
        return;
    }
    // A reference to the member, not a copy: the sprite created below is thereby kept for the next
    // call, which only swaps its texture and adds no second child.
    engine::RefPtr<engine::Sprite>& photo = mine ? myPhoto_ : enemyPhoto_;
    if (photo) {
        photo->setTexture(texture);
    } else {
        photo = engine::Sprite::createWithTexture(texture);
        if (!photo) {
            return;
        }
        addChild(photo, 3);
    }
    engine::Sprite* anonymous = (mine ? myAnonymousAvatar_ : enemyAnonymousAvatar_).get();
    if (anonymous != nullptr) {
        anonymous->runAction(fadeTo(0.5f, 0));
    }
    if (engine::Sprite* mask = (mine ? myAvatarMask_ : enemyAvatarMask_).get()) {
        photo->setPosition(mask->getPosition());
    }
    // The bounding box includes the current scale, so a photo shrunk earlier must go back to full
    // size before it is measured. Only the width is limited, and small photos are not enlarged: in
    // the classic skin a width of 172 gives 86 / 172 = 0.5, while one of 80 stays at 1.
    photo->setScale(1.0f);
    const float limit = skin_ == skin_classic ? 86.0f : 94.0f;
    const float width = photo->getBoundingBox().size.width;
    if (width > limit) {
        photo->setScale(limit / width);
    }
}

// Starts every listed node from clear and fades it up over 0.5, while the skin's cover fades away.
// Visibility by mode is settled before the labels and avatars fade, so a hidden node may fade too
// without being seen.
void ReversiGame::fadeIn() {
    const reversi_game mode = MainMenu::getReversiLocation();
    auto fadeFromClear = [](engine::Node* node) {
        if (node != nullptr) {
            // Ends a fade still running from before, which would otherwise go on setting the
            // opacity against the new one.
            node->stopAllActions();
            node->setOpacity(0);
            node->runAction(fadeTo(0.5f, 255));
        }
    };
    if (skin_ == skin_classic) {
        for (engine::Node* node : {static_cast<engine::Node*>(boardPicture_.get()),
                                   static_cast<engine::Node*>(blackDiscIcon_.get()),
                                   static_cast<engine::Node*>(whiteDiscIcon_.get()),
                                   static_cast<engine::Node*>(myAvatarMask_.get()),
                                   static_cast<engine::Node*>(enemyAvatarMask_.get())}) {
            fadeFromClear(node);
        }
        if (classicCover_) {
            classicCover_->stopAllActions();
            classicCover_->setOpacity(255);
            classicCover_->runAction(fadeTo(0.5f, 0));
        }
    } else if (modernCover_) {
        modernCover_->stopAllActions();
        modernCover_->setOpacity(0);
        // An online game leaves the modern cover clear, so the page appears without a white fade.
        if (mode != reversi_online) {
            modernCover_->setOpacity(255);
            modernCover_->runAction(fadeTo(0.5f, 0));
        }
    }

    const bool computerOpponent =
        mode == reversi_cpu || mode == reversi_lesson || mode == reversi_profy;
    if (cpuAvatar_) {
        cpuAvatar_->setVisible(computerOpponent);
    }
    undoCaption_->setVisible(computerOpponent);
    if (enemyAnonymousAvatar_) {
        // The computer's avatar and the anonymous one stand on the same spot, so one of them is
        // hidden. If the computer's picture is missing, the anonymous avatar is shown in its
        // place.
        enemyAnonymousAvatar_->setVisible(!cpuAvatar_ || !cpuAvatar_->isVisible());
    }

    for (engine::Node* node :
         {static_cast<engine::Node*>(menuCaption_.get()),
          static_cast<engine::Node*>(undoCaption_.get()),
          static_cast<engine::Node*>(myScore_.get()), static_cast<engine::Node*>(enemyScore_.get()),
          static_cast<engine::Node*>(myNameLabel_.get()),
          static_cast<engine::Node*>(enemyNameLabel_.get()),
          static_cast<engine::Node*>(myAnonymousAvatar_.get()),
          static_cast<engine::Node*>(enemyAnonymousAvatar_.get()),
          static_cast<engine::Node*>(cpuAvatar_.get())}) {
        fadeFromClear(node);
    }
    // Has to follow the loop above: the loop has set the caption's opacity to 0 and started its
    // fade, and stopping that fade leaves the caption clear.
    if (mode == reversi_lesson) {
        // Nothing of a lesson is undone; it is left through Menu or its end window.
        undoCaption_->stopAllActions();
    }
    // The spin of a pending move keeps running; only the indicator's opacity fades.
    scoreIndicator_->setOpacity(0);
    scoreIndicator_->runAction(fadeTo(0.5f, 255));
    for (engine::Node* photo : {myPhoto_.get(), enemyPhoto_.get()}) {
        fadeFromClear(photo);
    }
}

// Fades each node from whatever opacity it has now. As soon as the undo caption drops below 255,
// undoPressed refuses a tap.
void ReversiGame::fadeOut() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(menuCaption_.get()),
          static_cast<engine::Node*>(undoCaption_.get()),
          static_cast<engine::Node*>(myScore_.get()), static_cast<engine::Node*>(enemyScore_.get()),
          static_cast<engine::Node*>(myNameLabel_.get()),
          static_cast<engine::Node*>(enemyNameLabel_.get()),
          static_cast<engine::Node*>(myAnonymousAvatar_.get()),
          static_cast<engine::Node*>(enemyAnonymousAvatar_.get()),
          static_cast<engine::Node*>(cpuAvatar_.get()),
          static_cast<engine::Node*>(scoreIndicator_.get()),
          static_cast<engine::Node*>(myPhoto_.get()),
          static_cast<engine::Node*>(enemyPhoto_.get())}) {
        if (node != nullptr) {
            node->runAction(fadeTo(0.5f, 0));
        }
    }
    // Board and discs are not in the list above; the cover, rising from clear to opaque at z-order
    // 4, hides them instead. The modern cover is left alone in an online game, just as in fadeIn.
    if (skin_ == skin_classic) {
        if (classicCover_) {
            classicCover_->stopAllActions();
            classicCover_->setOpacity(0);
            classicCover_->runAction(fadeTo(0.5f, 255));
        }
    } else if (modernCover_ && MainMenu::getReversiLocation() != reversi_online) {
        modernCover_->stopAllActions();
        modernCover_->setOpacity(0);
        modernCover_->runAction(fadeTo(0.5f, 255));
    }
}

// Fills the score line of the message window, and does nothing while its three labels do not
// exist.
void ReversiGame::setMessageScoreData() {
    if (!scoreLeftLabel_ || !scoreSignLabel_ || !scoreRightLabel_) {
        return;
    }
    const engine::Color3B blackSide =
        skin_ == skin_classic ? engine::Color3B{142, 200, 154} : blackColor_;
    const engine::Color3B whiteSide = whiteColor_;
    // The four cases of setScoreData in one comparison. With white to move and the turn not yours,
    // false == false makes the local player black.
    const bool localBlack = yoursForPanel() == board_.blackToMove();
    const int mine = localBlack ? board_.blackCount() : board_.whiteCount();
    const int theirs = localBlack ? board_.whiteCount() : board_.blackCount();
    const engine::Color3B mineColour = localBlack ? blackSide : whiteSide;
    const engine::Color3B theirColour = localBlack ? whiteSide : blackSide;

    scoreLeftLabel_->setString(countText(mine));
    scoreRightLabel_->setString(countText(theirs));
    messageWindow_.title()->setColor(mineColour);
    scoreLeftLabel_->setColor(mineColour);
    scoreRightLabel_->setColor(theirColour);
    // The sign takes the colour of the side that is ahead, and the local player's on a draw: 40 to
    // 24 gives ">" in your colour, 24 to 40 gives "<" in the other.
    if (mine > theirs) {
        scoreSignLabel_->setString(">");
        scoreSignLabel_->setColor(mineColour);
    } else if (mine == theirs) {
        scoreSignLabel_->setString("=");
        scoreSignLabel_->setColor(mineColour);
    } else {
        scoreSignLabel_->setString("<");
        scoreSignLabel_->setColor(theirColour);
    }
}
