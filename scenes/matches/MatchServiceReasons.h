#pragma once

// The string-table keys a match service gives to registrationFailed and requestFailed: the
// reason a player reads, in the player's language.
namespace MatchServiceReasons {

inline constexpr const char* noConnection = "CONNECTION_LOST";  // the server is not reached
inline constexpr const char* nameTaken = "NAME_TAKEN";          // another player has it
inline constexpr const char* badName = "NAME_BAD";  // empty, too long, control characters
inline constexpr const char* noSuchPlayer = "PLAYER_NOT_FOUND";  // invited by a wrong name
inline constexpr const char* ownInvitation = "OWN_INVITATION";   // oneself invited
inline constexpr const char* badCode = "INVITATION_UNKNOWN";  // no invitation code, or used
inline constexpr const char* rateLimited = "RATE_LIMITED";    // too many requests
inline constexpr const char* busy = "SERVER_BUSY";            // the server takes no more now
// Anything else, a move the server's board does not allow included (the board is then put
// back as the server has it).
inline constexpr const char* failed = "REQUEST_FAILED";

}  // namespace MatchServiceReasons
