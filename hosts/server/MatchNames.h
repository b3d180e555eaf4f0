#pragma once

#include <optional>
#include <string_view>

#include "hosts/server/MatchStore.h"

namespace reversi::server {

// The names kinds and states are stored under, the same in every store.
std::string_view kindName(MatchKind kind);
std::optional<MatchKind> kindNamed(std::string_view name);
std::string_view stateName(MatchState state);
std::optional<MatchState> stateNamed(std::string_view name);

}  // namespace reversi::server
