#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reversi::server {

// A registered player. The token itself is never stored: only its SHA-256, as lowercase hex.
struct PlayerRow {
    std::string id;
    std::string name;          // the display name as given, trimmed
    std::string nameKey;       // the name folded for the case-insensitive uniqueness
    std::string tokenHash;     // hex of SHA-256(token)
    std::int64_t created = 0;  // unix ms
};

// How a match came to be.
enum class MatchKind { invite, link, quick };

// Where a match stands. Only waiting, invited and running matches take changes of play.
enum class MatchState {
    waiting,  // a quick or link match with no second player yet
    invited,  // an invitation the invited player has not answered
    running,
    finished,  // neither side can move, or one colour holds every disc, or the board is full
    quit,      // endedBy quit it
    timeUp,    // the side to move made no move for the time limit
    declined,  // endedBy (the invited player) declined
};

struct MatchRow {
    std::string id;
    MatchKind kind = MatchKind::invite;
    MatchState state = MatchState::running;
    std::string firstPlayer;    // the creator: moves first, black unless the record opens with 0x09
    std::string secondPlayer;   // empty until an invitation is accepted or a match is paired
    std::string invitedPlayer;  // the invited player of an invitation by name, else empty
    std::string code;           // the invitation code of a link match, else empty
    std::string record;         // the move bytes
    std::string endedBy;        // the player who quit or declined, else empty
    std::int64_t seq = 0;       // the server-wide change number of the match's last change
    std::int64_t created = 0;   // unix ms
    std::int64_t updated = 0;   // unix ms
    bool firstRemoved = false;  // removed from the first player's list
    bool secondRemoved = false;  // removed from the second (or invited) player's list

    friend bool operator==(const MatchRow&, const MatchRow&) = default;
};

// What a change function decides about the row it was handed.
enum class ChangeVerdict {
    write,  // store the row as changed, with the next seq
    leave,  // store nothing (an error, or a harmless replay)
};

// The storage of players and matches. Every call may block and may be made from several threads
// at once. Every call that changes something commits before it returns, so that an answer sent
// after it is never lost by a crash.
//
// A change of a match runs as one transaction that reads the row (locking it where the store
// can) and hands it to the change function; a "write" verdict stores the row with the next value
// of the server-wide seq counter and commits. So two servers over one database never lose an
// update: the function always sees the row as it is.
//
// Failures of the storage itself (a lost connection, a full disk) throw StoreError.
class MatchStore {
  public:
    using Change = std::function<ChangeVerdict(MatchRow&)>;

    virtual ~MatchStore() = default;

    // The storage answers (for the health check).
    virtual bool healthy() = 0;

    // Stores a new player; nothing when the name key is taken.
    virtual std::optional<PlayerRow> createPlayer(const PlayerRow& player) = 0;
    virtual std::optional<PlayerRow> playerByTokenHash(const std::string& tokenHash) = 0;
    virtual std::optional<PlayerRow> playerById(const std::string& id) = 0;
    virtual std::optional<PlayerRow> playerByNameKey(const std::string& nameKey) = 0;

    // Stores a new match (its id, kind, players, code and times set by the caller) with the next
    // seq and returns it as stored.
    virtual MatchRow createMatch(const MatchRow& match) = 0;

    virtual std::optional<MatchRow> matchById(const std::string& id) = 0;

    // The player's matches (as first, second or invited player) with seq > sinceSeq that the
    // player has not removed, in the order of seq.
    virtual std::vector<MatchRow> matchesOf(const std::string& playerId, std::int64_t sinceSeq) = 0;

    // The highest seq given out so far (0 before the first change).
    virtual std::int64_t currentSeq() = 0;

    // Runs the change on the match of that id inside one transaction and returns the row as it
    // stands afterwards (changed or not); nothing when there is no such match.
    virtual std::optional<MatchRow> updateMatch(const std::string& id, const Change& change) = 0;

    // The same on the link match of that invitation code.
    virtual std::optional<MatchRow> updateMatchByCode(const std::string& code,
                                                      const Change& change) = 0;

    // A quick match for that player in one transaction: the pairing change runs on the
    // longest-waiting quick match (state waiting) whose first player is someone else, and when
    // there is none, or the change leaves it, the opening match (made by the caller as for
    // createMatch) is stored instead. Pairings, on this server or on another over the same
    // database, take turns, so two newcomers never both open a waiting match. A waiting match
    // another transaction holds (its creator moving in it) is passed over, not waited for.
    // Returns the match as stored: the paired one or the opened one.
    virtual MatchRow pairOrOpenQuickMatch(const std::string& playerId, const Change& pairing,
                                          const MatchRow& opening) = 0;

    // Ids of running matches whose last change is older than the cutoff (unix ms), at most
    // limit of them, oldest first: candidates for the time limit.
    virtual std::vector<std::string> staleRunningMatches(std::int64_t cutoffMs, int limit) = 0;
};

}  // namespace reversi::server
