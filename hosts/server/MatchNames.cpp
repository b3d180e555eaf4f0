/*
 * Translates match kinds and states to and from their stored names by scanning two constant
 * tables, one row per value. Both directions read the same rows, so a name written through one is
 * read back by the other.
 */
#include "hosts/server/MatchNames.h"

#include <array>
#include <utility>

namespace reversi::server {

namespace {

constexpr std::array<std::pair<MatchKind, std::string_view>, 3> kinds{{
    {MatchKind::invite, "invite"},
    {MatchKind::link, "link"},
    {MatchKind::quick, "quick"},
}};

// The array's count must equal its rows: a spare entry would be zero-filled, pairing an empty name
// with the enum's zero value.
constexpr std::array<std::pair<MatchState, std::string_view>, 7> states{{
    {MatchState::waiting, "waiting"},
    {MatchState::invited, "invited"},
    {MatchState::running, "running"},
    {MatchState::finished, "finished"},
    {MatchState::quit, "quit"},
    {MatchState::timeUp, "time_up"},
    {MatchState::declined, "declined"},
}};

template <class Table, class Value>
std::string_view nameIn(const Table& table, Value value) {
    for (const auto& [entry, name] : table) {
        if (entry == value) {
            return name;
        }
    }
    // A value without a row gives an empty view, not an error.
    return {};
}

template <class Value, class Table>
std::optional<Value> valueIn(const Table& table, std::string_view name) {
    for (const auto& [entry, entryName] : table) {
        if (entryName == name) {
            return entry;
        }
    }
    // Matching is exact and case-sensitive, so "Quick" ends here.
    return std::nullopt;
}

}  // namespace

std::string_view kindName(MatchKind kind) {
    return nameIn(kinds, kind);
}

std::optional<MatchKind> kindNamed(std::string_view name) {
    return valueIn<MatchKind>(kinds, name);
}

std::string_view stateName(MatchState state) {
    return nameIn(states, state);
}

std::optional<MatchState> stateNamed(std::string_view name) {
    return valueIn<MatchState>(states, name);
}

}  // namespace reversi::server
