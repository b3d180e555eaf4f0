#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/server/MatchStore.h"

namespace reversi::server {

// No move for this long by the side to move ends a running match.
inline constexpr std::int64_t timeLimitMs = 14LL * 24 * 60 * 60 * 1000;

// The outcome codes as each player sees them.
enum Outcome : int {
    outcomeRunning = 0,
    outcomeYouQuit = 1,
    outcomeYouWon = 2,
    outcomeYouLost = 3,
    outcomeDraw = 4,
    outcomeTimeUp = 5,
    outcomeWaiting = 6,
    outcomeInvited = 7,
    outcomeYourInvitationDeclined = 8,
    outcomeYouDeclined = 9,
};

// What the rules say about the next byte of a record.
enum class MoveCheck { legal, illegal };

// The byte may follow the record: a legal move of the side to move, a pass when that side has
// no move but the other has, or an opening 0x09 (the first player takes white); and the game
// has not ended.
MoveCheck checkNextByte(std::string_view record, unsigned char byte);

// Neither side can move, one colour holds every disc, or the board is full.
bool isGameOver(std::string_view record);

// The first player (the match's creator) plays black unless the record opens with 0x09.
bool firstPlaysBlack(std::string_view record);

// Whose the byte at that position is: even positions the first player's, odd the second's
// (the invited player's while an invitation is open). Empty while nobody holds that seat.
const std::string& playerAt(const MatchRow& match, std::size_t position);

bool isPlayerOf(const MatchRow& match, const std::string& playerId);
bool isFirstPlayer(const MatchRow& match, const std::string& playerId);

// The opponent of that player, empty when there is none yet.
const std::string& opponentOf(const MatchRow& match, const std::string& playerId);

bool isEnded(MatchState state);

// A running match whose side to move has let the time limit pass.
bool isOutOfTime(const MatchRow& match, std::int64_t nowMs);

// Ended by its state or by the clock.
bool hasEnded(const MatchRow& match, std::int64_t nowMs);

int outcomeFor(const MatchRow& match, const std::string& playerId, std::int64_t nowMs);

// The player may move now: the match has not ended, the byte at the record's end is theirs,
// and they are no invited player who has yet to accept.
bool isTurnOf(const MatchRow& match, const std::string& playerId, std::int64_t nowMs);

}  // namespace reversi::server
