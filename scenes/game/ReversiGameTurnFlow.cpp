// The turn flow: whose turn it is, the legal-move markers, the board touch that becomes a
// recorded move, applying a move, the indicator settling, passes and the end of a game.
#include "app/PlatformCalls.h"
#include "core/MoveByte.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/BoardGeometry.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/game/ScoreIndicatorTurn.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"
#include "scenes/menu/SavedGames.h"

using namespace engine::steps;

namespace {

bool recordsMoves(reversi_game mode) {
    return mode == reversi_cpu || mode == reversi_profy || mode == reversi_two_players;
}

bool againstComputer(reversi_game mode) {
    return mode == reversi_cpu || mode == reversi_profy;
}

// The modern hint's resting scale of the disc picture.
constexpr float kModernHintScale = 0.3f;

}  // namespace

void ReversiGame::runTurnStep(float delay, std::function<void()> step) {
    const unsigned generation = gameGeneration_;
    runAction(sequence({engine::steps::delay(delay), call([this, generation, step]() {
                            // A step of a game that has since been replaced does nothing.
                            if (generation == gameGeneration_) {
                                step();
                            }
                        })}));
}

void ReversiGame::dropPendingSteps() {
    ++gameGeneration_;
    if (scoreIndicator_) {
        stopIndicatorMotion();
    }
    for (int cell = 0; cell < 64; ++cell) {
        for (auto* sprites : {&cellDiscs_, &moveMarkers_, &flipOverlays_}) {
            if (const auto& sprite = (*sprites)[static_cast<std::size_t>(cell)]) {
                sprite->stopAllActions();
            }
        }
    }
    if (lessonFinger_) {
        lessonFinger_->stopAllActions();
        lessonFinger_->setOpacity(0);
    }
    hideLessonText();
    passNoticeKey_.clear();
    cursor_ = -1;
}

void ReversiGame::recordMove(char move) {
    switch (MainMenu::getReversiLocation()) {
        case reversi_cpu:
            PlatformCalls::addCpuData(move);
            break;
        case reversi_profy:
            PlatformCalls::addProfyData(move);
            break;
        case reversi_two_players:
            PlatformCalls::addTwoPlayersData(move);
            break;
        default:
            break;
    }
}

void ReversiGame::clearRecord() {
    clearSavedRecordOf(MainMenu::getReversiLocation());
}

std::string ReversiGame::recordOfMode() const {
    return savedRecordOf(MainMenu::getReversiLocation());
}

bool ReversiGame::localPlayerIsBlack() const {
    return yoursForPanel() == board_.blackToMove();
}

bool ReversiGame::yoursForPanel() const {
    if (MainMenu::getReversiLocation() == reversi_online) {
        return GameCenter::isYourTurn(nullptr);
    }
    return yourTurn_;
}

void ReversiGame::stopIndicatorMotion() {
    // Only the turning and the settling stop; a fade of the indicator (the scene fading in or
    // out) runs on, or the indicator could stay half transparent for the rest of the game.
    scoreIndicator_->stopAllActionsByTag(indicatorTurnTag);
    scoreIndicator_->stopAllActionsByTag(indicatorSettleTag);
}

void ReversiGame::startIndicatorSpin() {
    // The spin replaces whatever turn the indicator was making, an earlier settling included,
    // so that a settle still under way cannot start a turn in the middle of this move.
    stopIndicatorMotion();
    scoreIndicator_->setString(">");
    auto spin = forever(rotateBy(paced(0.5f), 180.0f));
    spin->setTag(indicatorTurnTag);
    scoreIndicator_->runAction(spin);
}

void ReversiGame::startYourTurn() {
    startTurn();
    refreshCues();
}

void ReversiGame::startTurn() {
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode != reversi_online && board_.isGameOver()) {
        // Opened from a record that already holds its ending move, whoever made it.
        finishGameFoundOver();
        return;
    }
    if (mode == reversi_lesson) {
        if (yourTurn_) {
            startLessonYourTurn();
        } else {
            startLessonCpuTurn();
        }
        return;
    }
    if (againstComputer(mode) && !yourTurn_) {
        startCpuTurn();
        return;
    }
    inputEnabled_ = true;
    setVariant();
}

void ReversiGame::finishGameFoundOver() {
    gameOver_ = true;
    inputEnabled_ = false;
    if (MainMenu::getReversiLocation() == reversi_cpu) {
        settleFinishedGame();
    } else {
        clearRecord();
    }
    runTurnStep(paced(0.5f), [this]() { showWin(); });
}

void ReversiGame::showMarker(int cell, bool lesson) {
    engine::Sprite* marker = moveMarkers_[static_cast<std::size_t>(cell)].get();
    if (marker == nullptr) {
        return;
    }
    if (!hintsShown_ && !lesson) {
        // The player plays without hints; the lesson always shows where it may go.
        marker->stopAllActions();
        marker->setVisible(false);
        return;
    }
    marker->stopAllActions();
    marker->setScale(0.0f);
    marker->setVisible(true);
    marker->setColor(colourOfSide(board_.blackToMove()));
    const bool classic = skin_ == skin_classic;
    const float step = lesson ? 0.3f : 0.15f;
    float sizes[3] = {1.1f, 0.9f, 1.0f};
    if (classic && lesson) {
        sizes[0] = 1.4f;
        sizes[1] = 0.7f;
    } else if (!classic) {
        // The modern hint is a dot of the mover's colour about a third of a cell wide, big
        // enough to see at a glance on a phone.
        sizes[0] = lesson ? kModernHintScale * 2.0f : kModernHintScale * 1.2f;
        sizes[1] = kModernHintScale * 0.8f;
        sizes[2] = kModernHintScale;
    }
    marker->runAction(forever(
        sequence({scaleTo(step, sizes[0]), scaleTo(step, sizes[1]), scaleTo(step, sizes[2])})));
}

void ReversiGame::setVariant() {
    fillVariantArr();
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode == reversi_online) {
        if (GameCenter::isGameEnded()) {
            return;
        }
    } else if (board_.isGameOver()) {
        finishGameFoundOver();
        return;
    }

    if (!board_.variantArr().empty() || board_.discs().size() == 64) {
        for (int cell : board_.variantArr()) {
            showMarker(cell, mode == reversi_lesson);
        }
        return;
    }

    // The side to move has no legal move: look at the other side. Until a turn starts again the
    // board takes no touch, or one on a cell of the other side's list would be played for this
    // side (and recorded) while that list is still up.
    inputEnabled_ = false;
    const bool passerYours = yourTurn_;
    const bool passerBlack = board_.blackToMove();
    yourTurn_ = !yourTurn_;
    board_.toggleBlackToMove();
    fillVariantArr();

    if (!board_.variantArr().empty()) {
        noticePass(passerYours, passerBlack);
        if (mode == reversi_online) {
            GameCenter::addReversiTurn(reversi::passByte);
        } else if (recordsMoves(mode)) {
            recordMove(reversi::passByte);
            dataSendedSuccessful(reversi::passByte);
        }
        showNoTurnsMessage();
        // The indicator still turns, but its arrival must not start a turn: OK does.
        scoreIndicator_->stopActionByTag(indicatorSettleTag);
        return;
    }

    // Neither side can move.
    gameOver_ = true;
    if (mode == reversi_online) {
        const bool playerBlack = yourTurn_ == board_.blackToMove();
        const int mine = playerBlack ? board_.blackCount() : board_.whiteCount();
        const int theirs = playerBlack ? board_.whiteCount() : board_.blackCount();
        if (mine > theirs) {
            GameCenter::youWin(reversi::passByte);
        } else if (mine < theirs) {
            GameCenter::youLose(reversi::passByte);
        } else {
            GameCenter::youTied(reversi::passByte);
        }
        return;
    }
    clearRecord();
    showWin();
    setScoreData();
    refreshScore();
}

bool ReversiGame::onBoardTouchBegan(engine::Touch* touch) {
    showTap(touch);
    if (!boardTakesMove()) {
        return false;
    }
    const engine::Vec2 point = touch->getLocation();
    const auto cell = BoardGeometry::cellAtTouch(point.x, point.y, boardLeft_, boardTop_);
    if (!cell) {
        return false;
    }
    engine::log("x = %d, y = %d", cell->x, cell->y);
    applyPlayerMove(cell->x, cell->y);
    // The board never claims a touch, so the rest of it goes elsewhere.
    return false;
}

void ReversiGame::applyPlayerMove(int x, int y) {
    const int cell = reversi::cellIndex(x, y);
    if (!board_.hasVariant(cell)) {
        return;
    }
    const int flips = board_.countFlips(cell);
    if (flips == 0) {
        // Every legal move turns a disc: a listed cell that turns none belongs to a list of
        // the other side, and playing it would store an illegal move.
        engine::log("ReversiGame: cell %d is not a move of the side to move", cell);
        return;
    }
    inputEnabled_ = false;

    const bool moverBlack = board_.blackToMove();
    const int moverCount = moverBlack ? board_.blackCount() : board_.whiteCount();
    const int opponentCount = moverBlack ? board_.whiteCount() : board_.blackCount();
    const int moverAfter = moverCount + 1 + flips;
    const int opponentAfter = opponentCount - flips;
    const int totalAfter = board_.discs().size() + 1;
    engine::log("preCount %d %d", moverAfter, opponentAfter);

    const char move = reversi::encodeMoveByte(cell);
    moveInProgress_ = true;
    startIndicatorSpin();

    const reversi_game mode = MainMenu::getReversiLocation();
    const bool endsGame =
        moverAfter == totalAfter || opponentAfter == totalAfter || totalAfter == 64;
    if (endsGame) {
        gameOver_ = true;
        if (mode == reversi_online) {
            if (moverAfter == totalAfter || opponentAfter == totalAfter ||
                moverAfter > opponentAfter) {
                GameCenter::youWin(move);
            } else if (moverAfter < opponentAfter) {
                GameCenter::youLose(move);
            } else {
                GameCenter::youTied(move);
            }
            return;
        }
        if (mode == reversi_cpu) {
            recordEndingMove(move, moverAfter, opponentAfter);
            dataSendedSuccessful(move);
        } else if (recordsMoves(mode)) {
            recordMove(move);
            dataSendedSuccessful(move);
            clearRecord();
        } else {
            dataSendedSuccessful(move);
        }
        return;
    }
    if (mode == reversi_online) {
        GameCenter::addReversiTurn(move);
        return;
    }
    // The move is stored before it is shown, so a game left at any moment continues with it.
    recordMove(move);
    dataSendedSuccessful(move);
}

void ReversiGame::retireMarkers(bool moverBlack) {
    const bool classic = skin_ == skin_classic;
    for (int cell : board_.variantArr()) {
        engine::Sprite* marker = moveMarkers_[static_cast<std::size_t>(cell)].get();
        if (marker == nullptr) {
            continue;
        }
        marker->stopAllActions();
        marker->setColor(colourOfSide(moverBlack));
        marker->runAction(sequence({scaleTo(paced(0.15f), classic ? 1.1f : kModernHintScale * 1.2f),
                                    scaleTo(paced(0.15f), 0.0f), hide()}));
    }
}

void ReversiGame::dataSendedSuccessful(char move) {
    ReversiGame* game = m_sharedGame;
    if (game == nullptr) {
        return;
    }
    game->applyMoveByte(move);
    game->refreshCues();
}

void ReversiGame::applyMoveByte(char move) {
    ReversiGame* game = this;
    const auto byte = static_cast<unsigned char>(move);
    const int x = byte >> 4;
    int y = byte & 0x0F;
    engine::log("x = %d, y = %d", x, y);
    if (x == 0 && y == 9) {
        refreshScore();
        return;
    }
    if (x == 0 && y == 8) {
        y = 0;
    }
    reversi::Board& board = game->board_;
    if (!reversi::isOnBoard(x, y) || board.isOccupied(reversi::cellIndex(x, y))) {
        // Only a damaged byte gets here; applying it would desynchronise board and record.
        engine::log("ReversiGame: move %d ignored", static_cast<int>(byte));
        return;
    }

    game->yourTurn_ = !game->yourTurn_;
    game->retireMarkers(board.blackToMove());
    const float flipsEnd =
        board.placeDisc(reversi::cellIndex(x, y), reversi::DiscPlacement::live, *game);

    const reversi_game mode = MainMenu::getReversiLocation();
    if (board.isGameOver()) {
        game->gameOver_ = true;
        if (mode == reversi_cpu) {
            game->settleFinishedGame();
        } else if (recordsMoves(mode)) {
            game->clearRecord();
        }
        game->runTurnStep(flipsEnd, [game]() { game->showWin(); });
        game->runTurnStep(flipsEnd, [game]() {
            game->setScoreData();
            refreshScore();
        });
        return;
    }
    if (againstComputer(mode) || mode == reversi_online) {
        game->runTurnStep(flipsEnd, [game]() {
            game->setScoreData();
            refreshScore();
        });
    } else if (mode == reversi_two_players) {
        game->runTurnStep(flipsEnd, [game]() {
            game->setScoreData();
            game->startYourTurn();
            refreshScore();
        });
    } else if (mode == reversi_lesson) {
        // The move is settled before the next lesson turn starts: the computer's turn that
        // follows may only choose once the last move is done, and its indicator then spins
        // while it thinks instead of being stopped at once by this settling.
        game->runTurnStep(flipsEnd, [game]() {
            game->setScoreData();
            refreshScore();
            game->startYourTurn();
        });
    }
}

void ReversiGame::sendCpuData() {
    dataSendedSuccessful(pendingCpuMove_);
}

void ReversiGame::refreshScore() {
    dataSendedWithError();
}

void ReversiGame::dataSendedWithError() {
    ReversiGame* game = m_sharedGame;
    if (game == nullptr || !game->scoreIndicator_) {
        return;
    }
    game->moveInProgress_ = false;
    engine::Label* indicator = game->scoreIndicator_.get();
    game->stopIndicatorMotion();
    const ScoreIndicatorTurn turn =
        ScoreIndicatorTurn::toward(indicator->getRotation(), game->getRotateAngle());
    const float seconds = game->paced(turn.seconds);
    auto settleTurn = rotateBy(seconds, turn.degrees);
    settleTurn->setTag(indicatorTurnTag);
    indicator->runAction(settleTurn);
    auto settle = sequence({delay(seconds), call([game]() { game->rotationEnded(); })});
    settle->setTag(indicatorSettleTag);
    indicator->runAction(settle);
    // The move is done: a turn that started before this settling may take the cursor now.
    game->refreshCursor();
}

void ReversiGame::chooseBlackTurn() {
    disarmWindowButtons();
    choiceOpen_ = false;
    colourChoicePending_ = false;
    closeWindow(messageWindow_.window());
    setScoreData();
    yourTurn_ = true;
    startYourTurn();
}

void ReversiGame::chooseWhiteTurn() {
    disarmWindowButtons();
    if (!choiceOpen_) {
        return;
    }
    choiceOpen_ = false;
    colourChoicePending_ = false;
    closeWindow(messageWindow_.window());
    yourTurn_ = false;
    setScoreData();
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode == reversi_online) {
        GameCenter::addReversiTurn(reversi::passByte);
    } else if (againstComputer(mode)) {
        recordMove(reversi::passByte);
        startYourTurn();
    } else if (mode == reversi_lesson) {
        startYourTurn();
    }
    refreshCues();
}

void ReversiGame::noTurnsOkPressed() {
    closeWindow(messageWindow_.window());
    disarmWindowButtons();
    if (MainMenu::getReversiLocation() != reversi_online) {
        runTurnStep(paced(0.3f), [this]() { startYourTurn(); });
    }
}
