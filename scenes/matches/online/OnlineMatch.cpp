/*
 * Turns a match received as JSON into an OnlineMatch, or refuses it whole and puts the reason in
 * `problem`. fromJson reads the required members first, then the id and the ranges, then the
 * optional opponent and code, and last the record, which is decoded from hex, measured and tested
 * against the rules. The helpers return early at the first fault, so a caller gets one reason and
 * never a half-filled match.
 */
#include "scenes/matches/online/OnlineMatch.h"

#include <nlohmann/json.hpp>

#include "core/RecordCheck.h"

namespace {

constexpr std::size_t longestId = 64;
constexpr int highestOutcome = 9;

// `value` is written only on success. Letters count on from ten in either case: 'b' gives 1 + 10 =
// 11.
bool hexDigit(char c, int& value) {
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else {
        return false;
    }
    return true;
}

// Two digits make one byte, the high one first: "1f" gives 1 * 16 + 15 = 31. Refusing an odd
// length also keeps hex[i + 1] inside the text. An empty text is valid and gives an empty record.
std::optional<std::string> bytesFromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = 0;
        int low = 0;
        if (!hexDigit(hex[i], high) || !hexDigit(hex[i + 1], low)) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// The JSON type is tested before get, which would throw on a mismatch. Any Value other than bool
// or string is taken as an integer, so 3.0 is refused where 3 passes.
template <typename Value>
bool member(const nlohmann::json& object, const char* name, Value& value, std::string& problem) {
    const auto it = object.find(name);
    bool fits = false;
    if (it != object.end()) {
        if constexpr (std::is_same_v<Value, bool>) {
            fits = it->is_boolean();
        } else if constexpr (std::is_same_v<Value, std::string>) {
            fits = it->is_string();
        } else {
            fits = it->is_number_integer();
        }
    }
    if (!fits) {
        problem = std::string("\"") + name + "\" is missing or of the wrong type";
        return false;
    }
    value = it->get<Value>();
    return true;
}

// `problem` must be empty on entry: the general text is set only when member has not already named
// the fault, as when the value is no object.
std::optional<OnlineMatch::Opponent> opponentFrom(const nlohmann::json& value,
                                                  std::string& problem) {
    OnlineMatch::Opponent opponent;
    if (!value.is_object() || !member(value, "id", opponent.id, problem) ||
        !member(value, "name", opponent.name, problem)) {
        if (problem.empty()) {
            problem = "\"opponent\" is no player";
        }
        return std::nullopt;
    }
    return opponent;
}

}  // namespace

// The sequence number, times and code are left out, so an update that changes only those counts as
// looking the same.
bool OnlineMatch::looksDifferentFrom(const OnlineMatch& other) const {
    return record != other.record || yourTurn != other.yourTurn || outcome != other.outcome ||
           ended != other.ended || opponent != other.opponent;
}

bool OnlineMatch::isSafeId(const std::string& id) {
    if (id.empty() || id.size() > longestId) {
        return false;
    }
    for (const char c : id) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) {
            return false;
        }
    }
    return true;
}

std::optional<OnlineMatch> OnlineMatch::fromJson(const nlohmann::json& value,
                                                 std::string& problem) {
    problem.clear();
    if (!value.is_object()) {
        problem = "the match is no JSON object";
        return std::nullopt;
    }
    OnlineMatch match;
    std::string hex;
    std::int64_t moveCount = 0;
    // The chain stops at the first member that fails, so `problem` names that one.
    if (!member(value, "id", match.id, problem) || !member(value, "seq", match.seq, problem) ||
        !member(value, "created", match.created, problem) ||
        !member(value, "updated", match.updated, problem) ||
        !member(value, "record", hex, problem) ||
        !member(value, "moveCount", moveCount, problem) ||
        !member(value, "youMoveFirst", match.youMoveFirst, problem) ||
        !member(value, "yourTurn", match.yourTurn, problem) ||
        !member(value, "outcome", match.outcome, problem) ||
        !member(value, "ended", match.ended, problem)) {
        return std::nullopt;
    }
    if (!isSafeId(match.id)) {
        problem = "the match id holds characters no id has";
        return std::nullopt;
    }
    if (match.seq < 0 || match.outcome < 0 || match.outcome > highestOutcome) {
        problem = "\"seq\" or \"outcome\" is out of range";
        return std::nullopt;
    }
    // A missing opponent and a null one both leave the field empty, but one that is present and
    // malformed refuses the whole match.
    if (const auto opponent = value.find("opponent"); opponent != value.end() &&
                                                      !opponent->is_null()) {
        match.opponent = opponentFrom(*opponent, problem);
        if (!match.opponent) {
            return std::nullopt;
        }
    }
    if (const auto code = value.find("code"); code != value.end() && !code->is_null()) {
        if (!code->is_string()) {
            problem = "\"code\" is of the wrong type";
            return std::nullopt;
        }
        match.code = code->get<std::string>();
    }
    const std::optional<std::string> record = bytesFromHex(hex);
    if (!record) {
        problem = "\"record\" is not hexadecimal";
        return std::nullopt;
    }
    // Compared as signed numbers, so a negative count can never match a size. A record of "2c1a"
    // is two bytes and needs a moveCount of 2.
    if (static_cast<std::int64_t>(record->size()) != moveCount) {
        problem = "\"moveCount\" does not match the record";
        return std::nullopt;
    }
    if (const auto fault = reversi::findRecordFault(*record)) {
        problem = "the record is no legal game at byte " + std::to_string(fault->position);
        return std::nullopt;
    }
    match.record = *record;
    return match;
}
