// The computer's level across the end of a one-player game: decided and stored together with
// the ending move, and settled once the game's record is cleared, whenever and however the
// player leaves, or the process ends, in between.
#include "app/PlatformCalls.h"
#include "core/CpuLevels.h"
#include "scenes/game/PendingLevelChange.h"
#include "scenes/game/ReversiGame.h"

namespace {

void storeLevel(int level) {
    if (PlatformCalls::getCpuLevel() != level) {
        PlatformCalls::setCpuLevel(level);
    }
}

}  // namespace

void ReversiGame::recordEndingMove(char move, int playerDiscs, int computerDiscs) {
    // The note goes first: from here on the game counts as finished, even if the process ends
    // before the move itself is stored.
    const PendingLevelChange change{
        PlatformCalls::getCpuData() + move,
        reversi::CpuLevels::adapt(PlatformCalls::getCpuLevel(), playerDiscs, computerDiscs)};
    change.store();
    PlatformCalls::addCpuData(move);
    storeLevel(change.level);
    cpuLevel_ = change.level;
}

void ReversiGame::settleFinishedGame() {
    // Opening a game drops every note but the one of the game it shows, so a note here is this
    // game's, even if its ending move did not reach the store.
    const std::optional<PendingLevelChange> change = PendingLevelChange::load();
    int level = 0;
    if (change) {
        level = change->level;
    } else {
        // A finished record without its note (stored by an earlier version of the game).
        const bool playerBlack = localPlayerIsBlack();
        const int playerDiscs = playerBlack ? board_.blackCount() : board_.whiteCount();
        const int computerDiscs = playerBlack ? board_.whiteCount() : board_.blackCount();
        level = reversi::CpuLevels::adapt(PlatformCalls::getCpuLevel(), playerDiscs, computerDiscs);
    }
    storeLevel(level);
    cpuLevel_ = level;
    PlatformCalls::clearCpuData();
    PendingLevelChange::clear();
}

bool ReversiGame::recoverLevelChange() {
    const std::optional<PendingLevelChange> change = PendingLevelChange::load();
    if (!change) {
        return false;
    }
    const std::string record = PlatformCalls::getCpuData();
    if (record == change->finishedRecord) {
        // Finished but not yet shown: the level is right, and showing the game settles it.
        storeLevel(change->level);
        return false;
    }
    if (record + change->finishedRecord.back() == change->finishedRecord) {
        // The process ended between the note and the ending move: the move is stored now.
        PlatformCalls::addCpuData(change->finishedRecord.back());
        storeLevel(change->level);
        return true;
    }
    // The finished game's record is gone (a new game was started, or the record had been
    // cleared just before the process ended): only the level is left to settle.
    storeLevel(change->level);
    PendingLevelChange::clear();
    return false;
}
