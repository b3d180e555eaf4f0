#pragma once

#include <string>
#include <string_view>

// Whether a saved record is a game the rules allow, replayed move by move from the starting
// position: every byte a legal move of the side to move, a pass only where the side to move has
// no move and the other side has one, nothing after the game has ended, and a first 0x09 (the
// opponent opens) only in a mode with a colour choice. Empty when the record is legal;
// otherwise what is wrong, naming the byte.
std::string recordIllegality(std::string_view record, bool opponentMayOpen);

// The bytes written as two hex digits each (the program's `state` shows records so); nothing
// is decoded from a text that is not hex.
std::string bytesFromHex(std::string_view hex);
