#pragma once

#include <string>
#include <string_view>

namespace reversi::server {

// A player's secret: 256 bits from the operating system in base64url without padding
// (43 characters).
std::string newPlayerToken();

// The form tokens are stored and looked up in: SHA-256 as lowercase hex.
std::string tokenHash(std::string_view token);

// A token as newPlayerToken writes it: 43 characters of the base64url alphabet.
bool isWellFormedToken(std::string_view token);

// Bytes as lowercase hex, two digits each: token hashes, identifiers, move records on the wire.
std::string hexOf(std::string_view bytes);

// An identifier for a player or match: 128 random bits as lowercase hex.
std::string newId();

// An invitation code: 10 characters of A-Z and 2-9 (no 0, 1, O or I to misread).
std::string newInvitationCode();

}  // namespace reversi::server
