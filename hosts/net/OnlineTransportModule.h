#pragma once

#include "hosts/net/ServerAddress.h"
#include "scenes/matches/online/MatchTransport.h"

// The native network transport is a module of its own, which the program loads only when it is
// given a match server: a game played offline then never maps OpenSSL and Boost's network code
// (their pages alone would be about 1.7 MB of the window's memory).
namespace online_transport_module {

// The module's file, beside the program.
inline constexpr const char* fileName = "reversi_online_transport.so";
// The one symbol the module exports, an `Entry`.
inline constexpr const char* entryName = "reversiMakeMatchTransport";
// Raised whenever the entry's arguments or the transport's interface change, so that a module
// left over from another build is refused instead of called.
inline constexpr int interfaceVersion = 1;

// Tells one line of what went wrong to the program's log.
using LogLine = void (*)(const char* line);
// A new transport the caller owns (destroyed through its virtual destructor, while the module
// stays loaded), or null when `version` is not the module's own.
using Entry = MatchTransport* (*)(int version, const ServerAddress& address, LogLine log);

}  // namespace online_transport_module
