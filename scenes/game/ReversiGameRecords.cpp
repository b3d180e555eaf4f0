// Opening a game from its record, undo and new game.
#include <string>

#include "app/PlatformCalls.h"
#include "core/CpuLevels.h"
#include "core/MoveRecord.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/menu/MainMenu.h"

// The mode decides the level where the computer plays; in the remaining modes the level passed in
// comes back unchanged.
int ReversiGame::levelForMode(int currentLevel) const {
    switch (MainMenu::getReversiLocation()) {
        case reversi_cpu:
        case reversi_lesson:
            return PlatformCalls::getCpuLevel();
        case reversi_profy:
            return reversi::CpuLevels::highestLevel;
        default:
            return currentLevel;
    }
}

// Brings the shared game to the state of a record, in one of two ways: the whole record is
// replayed on a rebuilt board, or, when the scene is already running, only its last move is
// played. A null record counts as an empty one. Without a shared game nothing happens.
void ReversiGame::setCurrentData(const char* record) {
    ReversiGame* game = m_sharedGame;
    if (game == nullptr) {
        return;
    }
    std::string data = record != nullptr ? record : "";
    game->moveInProgress_ = false;
    game->inputEnabled_ = false;
    game->yourTurn_ = false;
    game->currentRecord_ = data;

    const bool sceneRunning =
        m_sharedScene && engine::Director::getInstance()->getRunningScene() == m_sharedScene.get();
    // undoPressed and createNewGame set fullReplay_ to force the rebuild while the scene is
    // running.
    if (game->fullReplay_ || !sceneRunning) {
        const reversi_game mode = MainMenu::getReversiLocation();
        // recoverLevelChange stands first so that it runs in every mode; only a game against the
        // computer then reads its record afresh. This must come before the replay, which works
        // from data.
        if (game->recoverLevelChange() && mode == reversi_cpu) {
            data = PlatformCalls::getCpuData();
            game->currentRecord_ = data;
        }
        // Whatever the previous game still had waiting must not reach the rebuilt board.
        game->dropPendingSteps();
        game->gameOver_ = false;
        game->fullReplay_ = false;
        // The computer may choose during the replay, before the scene is shown: it must play at
        // the level of the mode being opened, not of the game before.
        game->cpuLevel_ = game->levelForMode(game->cpuLevel_);
        game->clearTurn();
        const reversi::ReplayResult replay = reversi::replayRecord(game->board_, data, *game);
        game->yourTurn_ = replay.yourTurn;
        // A new game (the lesson always) first asks for the player's colour; two players
        // start at once.
        game->colourChoicePending_ =
            mode == reversi_lesson || (data.empty() && mode != reversi_two_players);

        switch (mode) {
            case reversi_cpu:
            case reversi_profy:
                if (data.empty()) {
                    // The wait equals the length of fadeIn, so the colour choice opens once the
                    // panel has faded in.
                    game->runTurnStep(0.5f, [game]() { game->showChooseMessage(); });
                } else {
                    game->startYourTurn();
                }
                break;
            case reversi_two_players:
                game->startYourTurn();
                break;
            case reversi_lesson:
                game->runTurnStep(0.5f, [game]() { game->showChooseMessage(); });
                break;
            case reversi_online:
                if (data.empty() && GameCenter::isYourTurn(nullptr) && !GameCenter::isGameEnded()) {
                    game->runTurnStep(0.5f, [game]() { game->showChooseMessage(); });
                } else {
                    // Online, GameCenter's answer replaces the turn worked out by the replay.
                    game->yourTurn_ = GameCenter::isYourTurn(nullptr);
                    if (game->yourTurn_) {
                        game->startYourTurn();
                    }
                }
                break;
            default:
                break;
        }
    } else if (!data.empty()) {
        // One byte holds a move, a coordinate in each half: 0x34 gives 3 and 4. The unsigned type
        // keeps a byte of 0x80 or more from turning negative before the shift.
        const auto last = static_cast<unsigned char>(data.back());
        const float flipsEnd = game->newTurn(last >> 4, last & 0x0F, true);
        if (GameCenter::isYourTurn(nullptr)) {
            game->yourTurn_ = true;
            // The local player's turn begins only when the flips of the opponent's move have
            // ended.
            game->runTurnStep(flipsEnd, [game]() { game->startYourTurn(); });
        }
    }

    game->setScoreData();
    engine::Label* indicator = game->scoreIndicator_.get();
    indicator->setString(">");
    indicator->setRotation(game->getRotateAngle());
    const int black = game->board_.blackCount();
    const int white = game->board_.whiteCount();
    // On a draw the sign changes to "=" and keeps its former colour; with 30 black and 34 white it
    // takes whiteColor_.
    if (black == white) {
        indicator->setString("=");
    } else {
        indicator->setColor(black > white ? game->blackColor_ : game->whiteColor_);
    }
    game->setPlayerData();
    game->refreshCues();
}

void ReversiGame::undoPressed() {
    const reversi_game mode = MainMenu::getReversiLocation();
    if (mode != reversi_cpu && mode != reversi_profy) {
        return;
    }
    // An opacity below 255 means the caption is still fading or hidden, so a tap on its invisible
    // button must not count.
    if (!undoCaption_ || undoCaption_->getOpacity() != 255 || !inputEnabled_ || !yourTurn_) {
        return;
    }
    if (recordOfMode().empty()) {
        return;
    }
    MainMenu::playTapSound();
    // Without this the running scene would take the last move of the shortened record for a new
    // one and play it on the present board.
    fullReplay_ = true;
    const std::string shorter =
        mode == reversi_cpu ? PlatformCalls::undoCpuData() : PlatformCalls::undoProfyData();
    setCurrentData(shorter.c_str());
}

void ReversiGame::createNewGame() {
    if (resultShown_) {
        MainMenu::playTapSound();
        resultShown_ = false;
    }
    disarmWindowButtons();
    // Raised only around closeWindow, so that windows closed later are not treated as quiet ones.
    quietClose_ = true;
    closeWindow(messageWindow_.window());
    quietClose_ = false;
    gameOver_ = false;
    fullReplay_ = true;

    const reversi_game mode = MainMenu::getReversiLocation();
    // fullReplay_ stays set on this way out, so the next record handed to setCurrentData is
    // replayed in full.
    if (mode == reversi_online) {
        GameCenter::revengeGame();
        return;
    }
    setCurrentData("");
    clearRecord();
}
