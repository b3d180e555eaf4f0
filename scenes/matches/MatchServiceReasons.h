#pragma once

// The string-table keys a match service gives to registrationFailed and requestFailed: the
// reason a player reads, in the player's language.
namespace MatchServiceReasons {

inline constexpr const char* noConnection = "ONLINE_NO_CONNECTION";  // the server is not reached
inline constexpr const char* nameTaken = "ONLINE_NAME_TAKEN";        // another player has it
inline constexpr const char* badName = "ONLINE_BAD_NAME";  // empty, too long, control characters
inline constexpr const char* noSuchPlayer = "ONLINE_NO_SUCH_PLAYER";  // invited by a wrong name
inline constexpr const char* ownInvitation = "ONLINE_OWN_INVITATION";  // oneself invited
inline constexpr const char* badCode = "ONLINE_BAD_CODE";  // no invitation code, or a used one
inline constexpr const char* moveRefused = "ONLINE_MOVE_REFUSED";  // the server's board differs
inline constexpr const char* busy = "ONLINE_BUSY";  // too many requests, or the server is full
inline constexpr const char* failed = "ONLINE_REQUEST_FAILED";  // anything else

}  // namespace MatchServiceReasons
