// The look and sound of the board: discs appearing and turning over, the disc sound of rising
// pitch, the ripple under every touch, the score indicator and the pressed look of buttons.
#include "core/RandomBitSource.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Sprite.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/shared/PressedLook.h"

using namespace engine::steps;

namespace {

// The rules in board_ drive this code: newStaticGame and newTurn pass the layer itself as the
// presenter, and the board reports its changes through applyColourLook, showStartPosition,
// presentPlacedDisc, presentFlip and presentGameOver. Those methods turn a change into sprite
// actions that run later, so the discs on screen can lag behind board_. Placement and flip times
// go through paced(), which keeps sounds, flips and returned durations in step. After a turn,
// getRotateAngle and rotationEnded bring the score indicator in line with the counts, and in
// one-player games rotationEnded also leads to the player's next turn.
constexpr float kFlipFrameDelay = 0.033f;
constexpr int kFlipFrames = 10;
// 0.33 s at the normal pace. presentFlip starts classic flips this far apart, so they run one
// after another only while the sequence has kFlipFrames frames.
constexpr float kClassicFlipDuration = kFlipFrameDelay * kFlipFrames;
// Equals the three 0.15 s scaling steps of a modern flip; change them together, or neighbouring
// flips overlap or leave gaps.
constexpr float kModernFlipStep = 0.45f;
constexpr float kFlipStart = 0.5f;
const engine::Color3B kModernRippleTint{96, 96, 96};

}  // namespace

engine::Color3B ReversiGame::colourOfSide(bool black) const {
    return black ? blackColor_ : whiteColor_;
}

engine::Sprite* ReversiGame::cellDisc(int cell) const {
    return cell >= 0 && cell < 64 ? cellDiscs_[static_cast<std::size_t>(cell)].get() : nullptr;
}

// Gives the stored sequence at the normal pace, otherwise a faster copy built on demand: at pace
// 0.5 a frame lasts 0.0165 s. The result is null only when the normal sequence is missing, which
// presentFlip handles.
engine::Animation* ReversiGame::classicFlip(bool toBlack) {
    engine::RefPtr<engine::Animation>& normal =
        toBlack ? whiteToBlackAnimation_ : blackToWhiteAnimation_;
    if (pace_ >= 1.0f || !normal) {
        return normal.get();
    }
    // The same frames at the fast pace's rate, made once.
    engine::RefPtr<engine::Animation>& fast =
        toBlack ? fastWhiteToBlackAnimation_ : fastBlackToWhiteAnimation_;
    // Also rebuilds the copy when the pace has changed since it was made.
    if (!fast || fast->getDelayPerUnit() != paced(kFlipFrameDelay)) {
        fast = engine::Animation::create(normal->getFrames(), paced(kFlipFrameDelay));
        if (fast) {
            // The disc must stay on the last frame, which shows its new colour, instead of jumping
            // back to the old one.
            fast->setRestoreOriginalFrame(false);
        }
    }
    return fast ? fast.get() : normal.get();
}

engine::Sprite* ReversiGame::moveMarker(int cell) const {
    return cell >= 0 && cell < 64 ? moveMarkers_[static_cast<std::size_t>(cell)].get() : nullptr;
}

void ReversiGame::newStaticGame() {
    board_.newStaticGame(*this);
}

void ReversiGame::fillVariantArr() {
    board_.fillVariantArr();
}

float ReversiGame::newTurn(int x, int y, bool animate) {
    return board_.newTurn(x, y, animate, *this);
}

void ReversiGame::clearTurn() {
    for (auto* sprites : {&cellDiscs_, &moveMarkers_}) {
        for (const auto& sprite : *sprites) {
            if (sprite) {
                sprite->setVisible(false);
            }
        }
    }
}

// In the classic theme a resting disc shows the first frame of the sequence that leaves its
// colour, so black is frame 0 of b2w. In the modern theme one picture is tinted.
void ReversiGame::applyColourLook(int cell, bool black) {
    engine::Sprite* disc = cellDisc(cell);
    if (disc == nullptr) {
        return;
    }
    if (skin_ == skin_classic) {
        disc->setSpriteFrame(black ? "b2w_000.png" : "w2b_000.png");
        return;
    }
    disc->setColor(colourOfSide(black));
    if (engine::Sprite* overlay = flipOverlays_[static_cast<std::size_t>(cell)].get()) {
        overlay->setScale(0.15f);
    }
}

void ReversiGame::showStartPosition(const reversi::CellList<64>& discs) {
    for (auto* sprites : {&cellDiscs_, &moveMarkers_, &flipOverlays_}) {
        for (const auto& sprite : *sprites) {
            if (sprite) {
                sprite->setVisible(false);
            }
        }
    }
    for (int cell : discs) {
        if (engine::Sprite* disc = cellDisc(cell)) {
            // An earlier pop that was cut short may have left the disc small or at scale zero.
            disc->setScale(1.0f);
            disc->setVisible(true);
        }
    }
    lastMove_ = -1;
    passNoticeKey_.clear();
    refreshLastMoveMark();
}

void ReversiGame::presentPlacedDisc(int cell, reversi::DiscPlacement placement) {
    engine::Sprite* disc = cellDisc(cell);
    if (disc == nullptr) {
        return;
    }
    // A leftover pop or flip would go on changing the scale or colour of the disc placed now.
    disc->stopAllActions();
    markPlacedDisc(cell, placement != reversi::DiscPlacement::still);
    const float popStep = paced(0.15f);
    switch (placement) {
        case reversi::DiscPlacement::still:
            disc->setScale(1.0f);
            disc->setVisible(true);
            break;
        case reversi::DiscPlacement::afterDelay:
            // Restarts the rising pitch, so the placed disc sounds at 1.0 and the flips after it
            // at 1.1, 1.2 and so on.
            playEffectAfterDelay("NULL");
            // Scale zero keeps the disc unseen through the delay, although it is already set
            // visible.
            disc->setScale(0.0f);
            disc->setVisible(true);
            disc->runAction(sequence(
                {delay(paced(kFlipStart)), call([this]() { playEffectAfterDelay("red_dot.mp3"); }),
                 scaleTo(popStep, 1.1f), scaleTo(popStep, 0.9f), scaleTo(popStep, 1.0f)}));
            break;
        case reversi::DiscPlacement::live:
            playEffectAfterDelay("NULL");
            // The disc shows at once. Its pop takes 0.45 s at the normal pace, so it is over
            // before the first flip can start at 0.5 s.
            disc->setScale(0.15f);
            disc->setVisible(true);
            playEffectAfterDelay("red_dot.mp3");
            disc->runAction(
                sequence({scaleTo(popStep, 1.1f), scaleTo(popStep, 0.9f), scaleTo(popStep, 1.0f)}));
            break;
    }
}

// Returns the seconds from now until this flip ends, with k as its place in the queue. At the
// normal pace k = 2 starts at 0.5 + 2 * 0.33 = 1.16 s and ends at 1.49 s in the classic theme; the
// modern one runs from 1.4 s to 1.85 s. A cell without a disc gives 0.
float ReversiGame::presentFlip(int cell, int k, bool moverBlack) {
    engine::Sprite* disc = cellDisc(cell);
    if (disc == nullptr) {
        return 0.0f;
    }
    const auto discSound = [this]() { playEffectAfterDelay("red_dot.mp3"); };
    if (skin_ == skin_classic) {
        const float flipLength = paced(kClassicFlipDuration);
        const float start = paced(kFlipStart) + static_cast<float>(k) * flipLength;
        engine::Animation* flip = classicFlip(moverBlack);
        if (flip != nullptr) {
            disc->runAction(sequence({delay(start), animate(flip)}));
        } else {
            // Without a sequence the colour changes at once, while the sound and the returned time
            // stay the same.
            disc->setSpriteFrame(moverBlack ? "b2w_000.png" : "w2b_000.png");
        }
        disc->runAction(sequence({delay(start), call(discSound)}));
        return start + flipLength;
    }

    const float step = paced(0.15f);
    const float start = paced(kFlipStart) + static_cast<float>(k) * paced(kModernFlipStep);
    const engine::Color3B colour = colourOfSide(moverBlack);
    if (engine::Sprite* overlay = flipOverlays_[static_cast<std::size_t>(cell)].get()) {
        overlay->stopAllActions();
        overlay->setScale(0.15f);
        overlay->setColor(colour);
        // The overlay grows over the disc in the new colour and hides after three steps.
        overlay->runAction(sequence({delay(start), show(), scaleTo(step, 1.1f), scaleTo(step, 0.9f),
                                     scaleTo(step, 1.0f), hide()}));
    }
    engine::Sprite* target = disc;
    // Starting one step late and lasting two, this recolours the disc just as the overlay hides,
    // so the old colour does not show again.
    disc->runAction(sequence({delay(start + step), scaleTo(step, 0.9f), scaleTo(step, 1.0f),
                              call([target, colour]() { target->setColor(colour); })}));
    disc->runAction(sequence({delay(start), call(discSound)}));
    return start + paced(kModernFlipStep);
}

void ReversiGame::presentGameOver(float afterSeconds) {
    // Set at once, not after the delay, so that rotationEnded starts no further turn while the
    // last flips run.
    gameOver_ = true;
    runTurnStep(afterSeconds, [this]() { showWin(); });
}

// Plays at once; any delay comes from the caller's action. Two values are special: "NULL" only
// resets the disc count, and "red_dot.mp3" stands for the theme's disc sound. Other values are
// played as file names.
void ReversiGame::playEffectAfterDelay(const std::string& value) {
    if (value == "NULL") {
        discSoundCount = 0;
        return;
    }
    if (value == "red_dot.mp3") {
        // Each disc of one move sounds a little higher than the one before.
        const float pitch = 1.0f + 0.1f * static_cast<float>(discSoundCount);
        ++discSoundCount;
        const char* sound = MainMenu::getCurrentSkin() == MainMenu::skin_modern
                                ? "ios7_discs1.mp3"
                                : "classic_discs2.mp3";
        engine::AudioEngine::getInstance()->playEffect(sound, false, pitch, 0.0f, 1.0f);
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(value.c_str(), false, 1.0f, 0.0f, 1.0f);
}

void ReversiGame::showTap(const engine::Touch* touch) {
    auto ripple = engine::Sprite::create("universal_tap.png");
    if (!ripple) {
        return;
    }
    int z = 0;
    if (skin_ == skin_modern) {
        // Light added to the modern theme's white background would not show: there the
        // ripple is laid on normally, in a soft grey, over the white and under the see-through
        // board.
        ripple->setBlendMode(engine::BlendMode::normal);
        ripple->setColor(kModernRippleTint);
    } else {
        // The classic felt and board are solid pictures (z-orders 1 and 2): the light goes
        // over them and the discs, under the panel's labels.
        ripple->setBlendMode(engine::BlendMode::additive);
        z = 3;
    }
    ripple->setPosition(convertToNodeSpace(touch->getLocation()));
    ripple->setScale(0.5f);
    engine::Node* node = ripple.get();
    // The qualified name is needed because the member fadeOut() would hide the action of the same
    // name.
    ripple->runAction(
        sequence({engine::steps::fadeOut(0.5f), call([this, node]() { destroyTap(node); })}));
    addChild(ripple, z, tapTag);
}

void ReversiGame::destroyTap(engine::Node* tap) {
    if (tap == nullptr) {
        return;
    }
    tap->setOpacity(0);
    tap->stopAllActions();
    // Comes last, since the parent's reference may be the one keeping the node alive.
    tap->removeFromParent();
}

float ReversiGame::getRotateAngle() {
    const bool yours = MainMenu::getReversiLocation() == reversi_online
                           ? GameCenter::isYourTurn(nullptr)
                           : yourTurn_;
    // The local player is black when it is their turn and black moves, or when neither holds.
    const bool localBlack = yours == board_.blackToMove();
    const int black = board_.blackCount();
    const int white = board_.whiteCount();
    if (black == white) {
        // At a tie the sign becomes "=", which reads the same at either angle, so a random one
        // will do.
        return reversi::RandomBitSource::shared().nextBit() ? 180.0f : 360.0f;
    }
    // 360 when the local player leads, 180 when behind: with black 30 and white 20, a local black
    // player gets 360 and a local white one 180.
    return (black > white) != localBlack ? 180.0f : 360.0f;
}

void ReversiGame::rotationEnded() {
    const int black = board_.blackCount();
    const int white = board_.whiteCount();
    if (black == white) {
        scoreIndicator_->setString("=");
    } else {
        // The sign is the same whoever leads: the angle gives its direction and the colour names
        // the leader.
        scoreIndicator_->setString(">");
        scoreIndicator_->setColor(black > white ? blackColor_ : whiteColor_);
    }
    const reversi_game mode = MainMenu::getReversiLocation();
    if ((mode == reversi_cpu || mode == reversi_profy) && !gameOver_) {
        runTurnStep(paced(0.5f), [this]() { startYourTurn(); });
    }
}

void ReversiGame::buttonTouchBegan(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    if (skin_ == skin_modern) {
        pressed_look::press(node);
        return;
    }
    if (!buttonHighlight_ || !messageWindow_.built()) {
        return;
    }
    const engine::Size windowSize = messageWindow_.window()->getContentSize();
    const engine::Vec2 windowAt = messageWindow_.window()->getPosition();
    const engine::Vec2 nodeAt = node->getPosition();
    // Converts from the window's lower left corner to the layer, taking the window's position as
    // its centre: a 400 wide window at x 320 with a button at 100 gives 320 - 200 + 100 = 220.
    buttonHighlight_->setPosition(windowAt.x - windowSize.width * 0.5f + nodeAt.x,
                                  windowAt.y - windowSize.height * 0.5f + nodeAt.y);
    // A fade still running from an earlier release would dim the highlight again.
    buttonHighlight_->stopAllActions();
    buttonHighlight_->setOpacity(255);
}

void ReversiGame::buttonTouchEnded(engine::Node* label) {
    if (skin_ == skin_modern) {
        pressed_look::releaseLater(label);
    }
}

// Only the classic theme has the shared highlight to fade; modern buttons are released in
// buttonTouchEnded.
void ReversiGame::buttonTouchCanceled() {
    if (skin_ == skin_classic && buttonHighlight_) {
        buttonHighlight_->runAction(easeOut(fadeTo(0.2f, 0), 3.0f));
    }
}

void ReversiGame::onBoardTouchEnded(engine::Touch* /*touch*/) {
    buttonTouchCanceled();
}
