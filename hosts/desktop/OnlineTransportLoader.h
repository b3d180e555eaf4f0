#pragma once

#include <memory>

#include "hosts/net/ServerAddress.h"
#include "scenes/matches/online/MatchTransport.h"

// The network transport for `address`, from the module beside the program (loaded the first
// time and kept for the rest of the run). Null, with a log line saying why, when the module is
// missing, cannot be loaded or belongs to another build: the game then plays offline.
std::unique_ptr<MatchTransport> loadOnlineTransport(const ServerAddress& address);
