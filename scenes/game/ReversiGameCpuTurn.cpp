// The computer's turn: its choice is made at once and recorded, then applied a second later
// (0.75 s in the lesson) while the indicator spins.
#include "app/PlatformCalls.h"
#include "core/CpuOpponent.h"
#include "core/MoveByte.h"
#include "core/RandomBitSource.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionSteps.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/menu/MainMenu.h"

using namespace engine::steps;

void ReversiGame::startCpuTurn() {
    if (moveInProgress_) {
        // A move is still being applied, or the computer's last choice is still waiting: a
        // second choice now would make the computer move twice.
        return;
    }
    engine::log("=========================");
    fillVariantArr();
    const reversi_game mode = MainMenu::getReversiLocation();
    const auto& variants = board_.variantArr();

    if (variants.empty() && board_.discs().size() < 64) {
        // The computer cannot move: the turn goes back to the player, or nobody can move.
        const bool passerBlack = board_.blackToMove();
        yourTurn_ = !yourTurn_;
        board_.toggleBlackToMove();
        fillVariantArr();
        if (board_.variantArr().empty()) {
            gameOver_ = true;
            if (mode == reversi_cpu) {
                PlatformCalls::clearCpuData();
            } else if (mode == reversi_profy) {
                PlatformCalls::clearProfyData();
            }
            showWin();
            setScoreData();
            refreshScore();
            return;
        }
        if (mode == reversi_cpu) {
            PlatformCalls::addCpuData(reversi::passByte);
        } else if (mode == reversi_profy) {
            PlatformCalls::addProfyData(reversi::passByte);
        }
        noticePass(/*passerYours=*/false, passerBlack);
        moveInProgress_ = true;
        startIndicatorSpin();
        pendingCpuMove_ = reversi::passByte;
        runTurnStep(paced(1.0f), [this]() { sendCpuData(); });
        scoreIndicator_->stopActionByTag(indicatorSettleTag);
        startYourTurn();
        return;
    }

    if (mode == reversi_lesson) {
        // The lesson shows the computer's options popping up in its colour.
        const bool classic = skin_ == skin_classic;
        for (int cell : variants) {
            engine::Sprite* marker = moveMarkers_[static_cast<std::size_t>(cell)].get();
            if (marker == nullptr) {
                continue;
            }
            marker->stopAllActions();
            marker->setScale(0.0f);
            marker->setVisible(true);
            marker->setColor(colourOfSide(board_.blackToMove()));
            const float step = paced(0.15f);
            marker->runAction(sequence({scaleTo(step, classic ? 1.1f : 0.36f),
                                        scaleTo(step, classic ? 0.9f : 0.24f),
                                        scaleTo(step, classic ? 1.0f : 0.3f)}));
        }
    }

    const auto choice =
        reversi::CpuOpponent::chooseMove(board_, cpuLevel_, reversi::RandomBitSource::shared());
    if (!choice) {
        return;
    }
    const int cell = choice->cell;
    engine::log("%d, %d", cell / 8, cell % 8);
    const char move = reversi::encodeMoveByte(cell);
    if (mode == reversi_cpu) {
        reversi::Board after = board_;
        after.placeDisc(cell, reversi::DiscPlacement::still);
        if (after.isGameOver()) {
            // The computer is the mover: the player has the other colour.
            const bool playerBlack = !board_.blackToMove();
            recordEndingMove(move, playerBlack ? after.blackCount() : after.whiteCount(),
                             playerBlack ? after.whiteCount() : after.blackCount());
        } else {
            PlatformCalls::addCpuData(move);
        }
    } else if (mode == reversi_profy) {
        PlatformCalls::addProfyData(move);
    }
    startIndicatorSpin();
    pendingCpuMove_ = move;

    if (mode == reversi_lesson && lessonFinger_) {
        const engine::Sprite* marker = moveMarkers_[static_cast<std::size_t>(cell)].get();
        if (marker != nullptr) {
            const engine::Vec2 at = marker->getPosition();
            const float fingerHeight = lessonFinger_->getContentSize().height;
            lessonFinger_->stopAllActions();
            lessonFinger_->setPosition(at.x + 50.0f, at.y - fingerHeight * 0.5f - 50.0f);
            const float step = paced(0.25f);
            lessonFinger_->runAction(
                sequence({fadeTo(step, 255), moveBy(step, 0.0f, 50.0f), fadeTo(step, 0)}));
        }
    }

    runTurnStep(paced(mode == reversi_lesson ? 0.75f : 1.0f), [this]() { sendCpuData(); });
    moveInProgress_ = true;
    refreshCues();
}
