#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One match as the server tells it to the local player, from that player's side.
struct OnlineMatch {
    struct Opponent {
        std::string id;
        std::string name;
        bool operator==(const Opponent&) const = default;
    };

    std::string id;
    std::int64_t seq = 0;
    std::int64_t created = 0;  // unix ms
    std::int64_t updated = 0;
    std::optional<Opponent> opponent;  // none while a quick or link match waits
    std::string record;                // the move bytes
    bool youMoveFirst = true;
    bool yourTurn = false;
    int outcome = 0;
    bool ended = false;
    std::string code;  // the invitation code of one's own link match

    bool operator==(const OnlineMatch&) const = default;

    // What a player sees of it changed: the board, whose turn, the result or the opponent.
    bool looksDifferentFrom(const OnlineMatch& other) const;

    // The match from its JSON object, or nothing with the reason in `problem` when a member is
    // missing, of the wrong type or out of range, or the record is no game the rules allow.
    static std::optional<OnlineMatch> fromJson(const nlohmann::json& value, std::string& problem);

    // Match and player ids go into request paths: only these characters are taken from the
    // server, so that no id can change which path is asked for.
    static bool isSafeId(const std::string& id);
};
