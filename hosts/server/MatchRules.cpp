/*
 * Derives turn, seats, end and result of a match from its row, its move record and the current
 * time, storing nothing. The record's length gives the turn: even positions belong to the first
 * player, odd ones to the second seat. An opening pass byte swaps the colours but still fills
 * position 0, so this alternation holds. Board questions replay the record from the start.
 */
#include "hosts/server/MatchRules.h"

#include "core/Board.h"
#include "core/MoveByte.h"
#include "core/MoveRecord.h"
#include "core/RecordCheck.h"

namespace reversi::server {

namespace {

// Takes the board by value because filling the move list changes it.
bool sideToMoveHasMove(Board board) {
    board.fillVariantArr();
    return !board.variantArr().empty();
}

bool boardHasEnded(const Board& board) {
    if (board.isGameOver()) {
        return true;
    }
    if (sideToMoveHasMove(board)) {
        return false;
    }
    // One side being stuck is only a pass; the game ends when the other side, tried on a copy, is
    // stuck too.
    Board other = board;
    other.toggleBlackToMove();
    return !sideToMoveHasMove(other);
}

// Static, so the reference opponentOf returns outlives the call.
const std::string& noPlayer() {
    static const std::string none;
    return none;
}

const std::string& secondSeat(const MatchRow& match) {
    return match.secondPlayer.empty() ? match.invitedPlayer : match.secondPlayer;
}

}  // namespace

// Checks the whole extended record, so a fault in an earlier byte also yields illegal.
MoveCheck checkNextByte(std::string_view record, unsigned char byte) {
    std::string extended(record);
    extended.push_back(static_cast<char>(byte));
    return findRecordFault(extended) ? MoveCheck::illegal : MoveCheck::legal;
}

bool isGameOver(std::string_view record) {
    Board board;
    replayRecord(board, record);
    return boardHasEnded(board);
}

bool firstPlaysBlack(std::string_view record) {
    return record.empty() || record.front() != passByte;
}

const std::string& playerAt(const MatchRow& match, std::size_t position) {
    return position % 2 == 0 ? match.firstPlayer : secondSeat(match);
}

bool isPlayerOf(const MatchRow& match, const std::string& playerId) {
    return !playerId.empty() && (playerId == match.firstPlayer || playerId == secondSeat(match));
}

bool isFirstPlayer(const MatchRow& match, const std::string& playerId) {
    return !playerId.empty() && playerId == match.firstPlayer;
}

const std::string& opponentOf(const MatchRow& match, const std::string& playerId) {
    if (isFirstPlayer(match, playerId)) {
        return secondSeat(match);
    }
    return isPlayerOf(match, playerId) ? match.firstPlayer : noPlayer();
}

bool isEnded(MatchState state) {
    switch (state) {
        case MatchState::waiting:
        case MatchState::invited:
        case MatchState::running:
            return false;
        case MatchState::finished:
        case MatchState::quit:
        case MatchState::timeUp:
        case MatchState::declined:
            return true;
    }
    return true;
}

bool isOutOfTime(const MatchRow& match, std::int64_t nowMs) {
    // The limit is inclusive: a match idle for exactly 1,209,600,000 ms is out of time.
    return match.state == MatchState::running && nowMs - match.updated >= timeLimitMs;
}

bool hasEnded(const MatchRow& match, std::int64_t nowMs) {
    return isEnded(match.state) || isOutOfTime(match, nowMs);
}

int outcomeFor(const MatchRow& match, const std::string& playerId, std::int64_t nowMs) {
    // Comes before the state, so an overdue match reads as time up even while its row still says
    // running.
    if (isOutOfTime(match, nowMs)) {
        return outcomeTimeUp;
    }
    switch (match.state) {
        case MatchState::waiting:
            return outcomeWaiting;
        case MatchState::invited:
            return isFirstPlayer(match, playerId) ? outcomeRunning : outcomeInvited;
        case MatchState::running:
            return outcomeRunning;
        case MatchState::quit:
            return match.endedBy == playerId ? outcomeYouQuit : outcomeYouWon;
        case MatchState::timeUp:
            return outcomeTimeUp;
        case MatchState::declined:
            return match.endedBy == playerId ? outcomeYouDeclined : outcomeYourInvitationDeclined;
        case MatchState::finished:
            break;
    }
    Board board;
    replayRecord(board, match.record);
    // Equal flags mean black: after an opening pass the second player has false == false and so
    // gets the black count.
    const bool black = isFirstPlayer(match, playerId) == firstPlaysBlack(match.record);
    const int own = black ? board.blackCount() : board.whiteCount();
    const int other = black ? board.whiteCount() : board.blackCount();
    return own > other ? outcomeYouWon : own < other ? outcomeYouLost : outcomeDraw;
}

bool isTurnOf(const MatchRow& match, const std::string& playerId, std::int64_t nowMs) {
    // An empty id must stop here, or it would equal the empty id of a vacant second seat.
    if (hasEnded(match, nowMs) || playerId.empty()) {
        return false;
    }
    // playerAt already names the invited player at odd positions, so the turn is withheld until
    // the state changes; the first player may open meanwhile.
    if (match.state == MatchState::invited && !isFirstPlayer(match, playerId)) {
        return false;
    }
    return playerAt(match, match.record.size()) == playerId;
}

}  // namespace reversi::server
