// What tells the player what is happening: the side to move lit in the panel, the status line
// under the board, the mark on the last placed disc and the notice of a pass; and the player's
// settings for the pace, the legal-move hints and that mark.
#include <algorithm>

#include "app/Localization.h"
#include "app/PlatformCalls.h"
#include "engine/actions/ActionSteps.h"
#include "engine/base/Log.h"
#include "scenes/game/BoardCursor.h"
#include "scenes/game/BoardGeometry.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/game/SaveNotice.h"
#include "scenes/game/TurnStatus.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

namespace {

constexpr int kTurnMarkTag = 1294;
constexpr float kTurnMarkFade = 0.2f;
// The mark waits for the placed disc to pop up before it shows on it.
constexpr float kMarkAppears = 0.3f;
constexpr float kMarkRadius = 7.0f;
// Half the side of the cursor's frame, just inside the cell.
constexpr float kCursorHalf = 35.0f;
// The status line sits under the board and its captions, as low on the screen in a lesson
// (whose board is not moved down) as in the other modes.
constexpr float kStatusBelowCentre = 448.0f;
constexpr float kBoardMovedDown = 50.0f;

}  // namespace

void ReversiGame::readSettings() {
    pace_ = PlatformCalls::isFastPace() ? 0.5f : 1.0f;
    hintsShown_ = PlatformCalls::areMoveHintsShown();
    lastMoveMarkShown_ = PlatformCalls::isLastMoveMarkShown();
}

bool ReversiGame::lessonTaughtEnough() const {
    return MainMenu::getReversiLocation() == reversi_lesson && yourTurn_ &&
           board_.discs().size() >= 15;
}

bool ReversiGame::noTurnUnderWay() const {
    // The window's kind, not `choiceOpen_`, which a game left from its colour choice keeps.
    const bool choosingOrDone = windowKind_ == WindowKind::choice ||
                                windowKind_ == WindowKind::result ||
                                windowKind_ == WindowKind::lessonEnd;
    return gameOver_ || colourChoicePending_ || lessonTaughtEnough() ||
           (choosingOrDone && windowIsOpen());
}

bool ReversiGame::boardTakesMove() const {
    return !leaving_ && !moveInProgress_ && inputEnabled_ &&
           (yourTurn_ || MainMenu::getReversiLocation() == reversi_two_players);
}

std::vector<int> ReversiGame::playableCells() const {
    std::vector<int> cells;
    for (int cell : board_.variantArr()) {
        if (std::find(cells.begin(), cells.end(), cell) == cells.end() &&
            board_.countFlips(cell) > 0) {
            cells.push_back(cell);
        }
    }
    return cells;
}

void ReversiGame::buildCueNodes() {
    // Over the discs and under the window's dimmer, in both themes.
    lastMoveMark_ = engine::DrawNode::create();
    cursorFrame_ = engine::DrawNode::create();
    for (const auto& node : {lastMoveMark_, cursorFrame_}) {
        if (node) {
            node->setVisible(false);
            addChild(node, 3);
        }
    }
    if (cursorFrame_) {
        // Gold on the classic felt, blue on the modern white board: never a disc's colour.
        const engine::Color4B colour = skin_ == skin_classic ? engine::Color4B{255, 214, 64, 255}
                                                             : engine::Color4B{0, 110, 230, 255};
        cursorFrame_->drawRect({-kCursorHalf, -kCursorHalf}, {kCursorHalf, kCursorHalf}, colour,
                               4.0f);
    }
}

std::uint8_t ReversiGame::turnMarkOpacity(const engine::Node* node) const {
    if (node == nullptr) {
        return litOpacity;
    }
    if (noTurnUnderWay()) {
        return litOpacity;
    }
    const bool mineMoves = yoursForPanel();
    const bool localBlack = localPlayerIsBlack();
    const engine::Node* myIcon = localBlack ? blackDiscIcon_.get() : whiteDiscIcon_.get();
    const engine::Node* theirIcon = localBlack ? whiteDiscIcon_.get() : blackDiscIcon_.get();
    const std::initializer_list<const engine::Node*> mine = {
        myScore_.get(), myAnonymousAvatar_.get(), myAvatarMask_.get(), myPhoto_.get(), myIcon};
    const std::initializer_list<const engine::Node*> theirs = {
        enemyScore_.get(),      enemyAnonymousAvatar_.get(), cpuAvatar_.get(),
        enemyAvatarMask_.get(), enemyPhoto_.get(),           theirIcon};
    if (std::find(mine.begin(), mine.end(), node) != mine.end()) {
        return mineMoves ? litOpacity : dimOpacity;
    }
    if (std::find(theirs.begin(), theirs.end(), node) != theirs.end()) {
        return mineMoves ? dimOpacity : litOpacity;
    }
    return litOpacity;
}

void ReversiGame::refreshTurnMark() {
    for (engine::Node* node :
         {static_cast<engine::Node*>(myScore_.get()), static_cast<engine::Node*>(enemyScore_.get()),
          static_cast<engine::Node*>(myAvatarMask_.get()),
          static_cast<engine::Node*>(enemyAvatarMask_.get()),
          static_cast<engine::Node*>(cpuAvatar_.get()),
          static_cast<engine::Node*>(blackDiscIcon_.get()),
          static_cast<engine::Node*>(whiteDiscIcon_.get()),
          static_cast<engine::Node*>(myPhoto_.get()),
          static_cast<engine::Node*>(enemyPhoto_.get())}) {
        if (node == nullptr) {
            continue;
        }
        const std::uint8_t target = turnMarkOpacity(node);
        node->stopAllActionsByTag(kTurnMarkTag);
        if (node->getNumberOfRunningActions() > 0) {
            // The panel is fading in: its fade ends on the mark's opacity.
            continue;
        }
        if (node->getOpacity() != target) {
            auto fade = fadeTo(kTurnMarkFade, target);
            fade->setTag(kTurnMarkTag);
            node->runAction(fade);
        }
    }
    // A photo stands over the anonymous face, which stays away once one has come.
    for (auto [anonymous, photo] : {std::pair{myAnonymousAvatar_.get(), myPhoto_.get()},
                                    std::pair{enemyAnonymousAvatar_.get(), enemyPhoto_.get()}}) {
        if (anonymous == nullptr || photo != nullptr) {
            continue;
        }
        const std::uint8_t target = turnMarkOpacity(anonymous);
        anonymous->stopAllActionsByTag(kTurnMarkTag);
        if (anonymous->getNumberOfRunningActions() == 0 && anonymous->getOpacity() != target) {
            auto fade = fadeTo(kTurnMarkFade, target);
            fade->setTag(kTurnMarkTag);
            anonymous->runAction(fade);
        }
    }
}

void ReversiGame::refreshStatusLine() {
    if (!statusLine_) {
        return;
    }
    const reversi_game mode = MainMenu::getReversiLocation();
    const bool classic = skin_ == skin_classic;
    std::string key = passNoticeKey_;
    if (key.empty()) {
        TurnStatus::Turn turn;
        turn.mode = mode;
        turn.yourTurn = yoursForPanel();
        turn.blackToMove = board_.blackToMove();
        turn.classicTheme = classic;
        turn.idle = noTurnUnderWay();
        key = TurnStatus::keyFor(turn);
    }
    statusKey_ = key;
    statusText_ = key.empty() ? std::string() : Localization::getString(key);

    const float below =
        mode == reversi_lesson ? kStatusBelowCentre : kStatusBelowCentre - kBoardMovedDown;
    statusLine_->setPosition(centreX_, centreY_ - below);
    const char* font = classic ? "HelveticaNeueBold.ttf" : "HelveticaNeueLight.ttf";
    if (statusLine_->getFontName() != font) {
        statusLine_->setFontName(font);
    }
    statusLine_->setColor(classic ? engine::Color3B{255, 255, 255} : engine::Color3B{60, 60, 60});
    // The line about the saved game, in the same place, says the more pressing thing.
    auto* saveNotice = dynamic_cast<SaveNotice*>(getChildByTag(SaveNotice::tag));
    const bool saveTold = saveNotice != nullptr && saveNotice->telling();
    if (saveNotice != nullptr) {
        saveNotice->setPosition(statusLine_->getPosition());
    }
    if (statusLine_->getString() != statusText_) {
        statusLine_->setString(statusText_);
    }
    // A lesson's hint, which fills the place under the board, says whose turn it is itself
    // ("The computer's turn", "Tap a dot"); the line comes back once the hints stop.
    const bool hintShown = mode == reversi_lesson && !lessonText_.empty();
    statusLine_->setVisible(!statusText_.empty() && !saveTold && !hintShown);
}

void ReversiGame::refreshLastMoveMark() {
    if (!lastMoveMark_) {
        return;
    }
    const engine::Sprite* disc = cellDisc(lastMove_);
    const bool shown =
        lastMoveMarkShown_ && disc != nullptr && lastMove_ >= 0 && board_.isOccupied(lastMove_);
    if (!shown) {
        lastMoveMark_->stopAllActions();
        lastMoveMark_->setVisible(false);
        return;
    }
    const bool black = board_.blackDiscs().contains(lastMove_);
    // Light on black and on red discs, dark on the classic white ones.
    const bool darkMark = !black && skin_ == skin_classic;
    const engine::Color4B colour =
        darkMark ? engine::Color4B{40, 40, 40, 255} : engine::Color4B{255, 255, 255, 255};
    lastMoveMark_->clear();
    lastMoveMark_->drawSolidCircle({0.0f, 0.0f}, kMarkRadius, 0.0f, 24, colour);
    lastMoveMark_->setPosition(disc->getPosition());
    if (lastMoveMark_->getNumberOfRunningActions() == 0) {
        lastMoveMark_->setVisible(true);
    }
}

void ReversiGame::markPlacedDisc(int cell, bool popping) {
    lastMove_ = cell;
    // A pass told is over once a disc is placed again.
    passNoticeKey_.clear();
    if (!lastMoveMark_) {
        return;
    }
    lastMoveMark_->stopAllActions();
    if (popping) {
        lastMoveMark_->setVisible(false);
        lastMoveMark_->runAction(sequence({delay(paced(kMarkAppears)), call([this]() {
                                               lastMoveMark_->stopAllActions();
                                               refreshLastMoveMark();
                                           })}));
    }
    refreshLastMoveMark();
}

void ReversiGame::refreshCursor() {
    if (!cursorFrame_) {
        return;
    }
    const std::vector<int> cells = playableCells();
    cursorShown_ = keyboardUsed_ && boardTakesMove() && !windowIsOpen() && !cells.empty();
    if (cursorShown_ && std::find(cells.begin(), cells.end(), cursor_) == cells.end()) {
        cursor_ = BoardCursor::nearest(cursor_, cells);
    }
    cursorFrame_->setVisible(cursorShown_);
    if (cursorShown_) {
        const auto at =
            BoardGeometry::cellCentre(cursor_, boardLeft_, boardTopBase_, skin_ == skin_classic);
        cursorFrame_->setPosition(at.x, at.y);
    }
}

void ReversiGame::refreshCues() {
    refreshTurnMark();
    refreshStatusLine();
    refreshCursor();
}

void ReversiGame::noticePass(bool passerYours, bool passerBlack) {
    passNoticeKey_ = TurnStatus::passKey(MainMenu::getReversiLocation(), passerYours, passerBlack,
                                         skin_ == skin_classic);
    engine::log("ReversiGame: %s", passNoticeKey_.c_str());
    refreshStatusLine();
}
