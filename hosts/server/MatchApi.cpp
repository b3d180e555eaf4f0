/*
 * Turns an API request into an answer: handle calls route, which matches the path, checks the
 * caller's token and rate, and passes on to one method per call. These methods read or change rows
 * through the store, and refuse by throwing an ApiError that handle turns into JSON. Changes to an
 * existing row happen inside callbacks given to the store, so the rules are checked on the row
 * about to be written. A stored change is then announced with its match id and seq, and the hub's
 * reader builds each player's own view of it from a fresh read.
 */
#include "hosts/server/MatchApi.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <initializer_list>
#include <utility>

#include "hosts/server/DisplayName.h"
#include "hosts/server/MatchRules.h"
#include "hosts/server/Secrets.h"
#include "hosts/server/StoreError.h"

namespace reversi::server {

using nlohmann::json;

namespace {

constexpr std::string_view apiPrefix = "/api/v1/";
// When the name cache holds this many players it is emptied whole, not trimmed entry by entry.
constexpr std::size_t playerCacheLimit = 100000;
// Upper bound passed to the store for one sweep, so a large backlog is worked off over several
// calls.
constexpr int staleBatch = 100;

using Error = ApiError;

ApiResponse jsonAnswer(int status, const json& body) {
    return ApiResponse{status, body.dump(), "application/json", 0};
}

// Used both for a match that does not exist and for one the caller does not play in, so the answer
// does not tell a stranger that an id exists.
Error notFound() {
    return {404, "not_found", "There is no such match or player."};
}

Error matchEnded() {
    return {409, "match_ended", "The match has ended."};
}

json playerJson(const PlayerRow& player) {
    return {{"id", player.id}, {"name", player.name}};
}

// The body as a JSON object with only the named members; the required ones must be there.
json parseBody(const std::string& body, std::initializer_list<std::string_view> allowed,
               std::initializer_list<std::string_view> required) {
    json parsed;
    // Only a call without members may come with no body at all. A call that takes members falls
    // through to the parser, which rejects the empty text as bad_json.
    if (body.empty() && allowed.size() == 0) {
        return json::object();
    }
    try {
        parsed = json::parse(body);
    } catch (const json::parse_error&) {
        throw Error(400, "bad_json", "The body is not valid JSON.");
    }
    // Valid JSON such as [1] or 7 still has to be refused here, because the member checks below
    // and the callers' lookups by name need an object.
    if (!parsed.is_object()) {
        throw Error(400, "bad_json", "The body is not a JSON object.");
    }
    for (const auto& [key, value] : parsed.items()) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            // The member's name is the caller's text: it is not repeated back.
            throw Error(400, "unknown_field", "The body has a member this call does not take.");
        }
    }
    for (std::string_view name : required) {
        if (!parsed.contains(std::string(name))) {
            throw Error(400, "missing_field",
                        "The body lacks the member \"" + std::string(name) + "\".");
        }
    }
    return parsed;
}

// The member must be in the required list given to parseBody. A missing one would make at() throw
// a JSON exception, which handle answers with 500 instead of 400.
std::string stringMember(const json& body, const char* name) {
    const json& value = body.at(name);
    if (!value.is_string()) {
        throw Error(400, "bad_json", std::string("\"") + name + "\" must be a string.");
    }
    return value.get<std::string>();
}

// Accepts whole numbers only; 3.0 is stored by the parser as a floating-point value and refused.
std::int64_t integerMember(const json& body, const char* name) {
    const json& value = body.at(name);
    // The parser stores non-negative integers as unsigned, so values above INT64_MAX can arrive
    // here. They are clamped, because a plain cast could turn 9223372036854775808 into a negative
    // number; clamped, it simply fails the caller's range checks as too large.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        return unsignedValue > static_cast<std::uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<std::int64_t>(unsignedValue);
    }
    if (!value.is_number_integer()) {
        throw Error(400, "bad_json", std::string("\"") + name + "\" must be a whole number.");
    }
    return value.get<std::int64_t>();
}

// "since=N" from a query string; 0 when absent.
std::int64_t sinceOf(std::string_view query) {
    // Walks the pairs from left to right, and the first "since=" decides. For "a=1&since=42" the
    // first round drops "a=1" and leaves "since=42"; the second finds no '&', so the rest becomes
    // empty and 42 is returned.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.substr(0, 6) != "since=") {
            continue;
        }
        const std::string_view digits = pair.substr(6);
        std::int64_t since = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), since);
        // The whole value has to be digits: "since=" is empty, "since=12x" stops before the end,
        // and a number too large for 64 bits sets the error. "since=-5" does parse, so the sign
        // needs its own test.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            since < 0) {
            throw Error(400, "bad_query", "\"since\" must be a whole number of at least 0.");
        }
        return since;
    }
    return 0;
}

// Splits at each slash and keeps empty segments in the middle, but not one after a final slash.
// "matches/abc/moves" gives three parts, "matches//moves" gives three with an empty middle, and
// "matches/" gives just "matches". The views point into the given path, which must outlive them.
std::vector<std::string_view> segmentsOf(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path = path.substr(slash + 1);
    }
    return segments;
}

void requireMethod(const ApiRequest& request, std::string_view method) {
    if (request.method != method) {
        throw Error(405, "method_not_allowed", "This path takes " + std::string(method) + ".");
    }
}

// The player has to be one of the two in the match: whoever is not the first is taken to be the
// second.
bool isRemovedBy(const MatchRow& match, const std::string& playerId) {
    return isFirstPlayer(match, playerId) ? match.firstRemoved : match.secondRemoved;
}

}  // namespace

MatchApi::MatchApi(MatchStore& store, MatchEvents& events, Log log, Clock clock, ApiLimits limits)
    : store_(store),
      events_(events),
      log_(std::move(log)),
      clock_(std::move(clock)),
      limits_(limits),
      rates_(limits.burst, limits.requestsPerSecond) {}

// Milliseconds since the epoch, the unit in which expireStaleMatches subtracts timeLimitMs from
// the clock.
std::int64_t MatchApi::systemClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Wider than the prefix route accepts: "/api/v2/x" counts as an API path too, and so gets the JSON
// 404 from route.
bool MatchApi::isApiPath(std::string_view path) {
    return path == "/healthz" || path.substr(0, 5) == "/api/";
}

// The place where exceptions become answers. Refusals carry their own status and text, while
// storage and unexpected errors put their details in the log and give the client only a general
// message.
ApiResponse MatchApi::handle(const ApiRequest& request) {
    try {
        return route(request);
    } catch (const Error& error) {
        ApiResponse answer =
            jsonAnswer(error.status, {{"error", error.code}, {"message", error.message}});
        // Set for rate limiting, where limitRate stores the wait in the error.
        answer.retryAfterSeconds = error.retryAfterSeconds;
        return answer;
    } catch (const StoreError& error) {
        log_(std::string("storage error: ") + error.what());
        return jsonAnswer(
            503, {{"error", "unavailable"},
                  {"message", "The server cannot reach its storage; nothing was changed."}});
    } catch (const std::exception& error) {
        log_(std::string("request failed: ") + error.what());
        return jsonAnswer(
            500, {{"error", "internal"}, {"message", "The server failed; nothing was changed."}});
    }
}

ApiResponse MatchApi::route(const ApiRequest& request) {
    const std::string_view target = request.target;
    const std::size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

    if (path == "/healthz") {
        requireMethod(request, "GET");
        if (!store_.healthy()) {
            return ApiResponse{503, "unavailable\n", "text/plain", 0};
        }
        return ApiResponse{200, "ok\n", "text/plain", 0};
    }
    // substr shortens its count to what is there, so a path shorter than the prefix compares
    // unequal instead of throwing. Past this test the prefix can be cut off without a length
    // check.
    if (path.substr(0, apiPrefix.size()) != apiPrefix) {
        throw Error(404, "not_found", "There is no such path.");
    }
    const std::vector<std::string_view> parts = segmentsOf(path.substr(apiPrefix.size()));
    // Compares the path with a pattern in which an empty string stands for any non-empty segment.
    // {"matches", "", ""} fits "matches/abc/moves", but not "matches//moves" or "matches/abc".
    const auto is = [&](std::initializer_list<std::string_view> pattern) {
        if (pattern.size() != parts.size()) {
            return false;
        }
        std::size_t i = 0;
        for (std::string_view expected : pattern) {
            if (!expected.empty() && expected != parts[i]) {
                return false;
            }
            if (expected.empty() && parts[i].empty()) {
                return false;  // an id segment may not be empty
            }
            ++i;
        }
        return true;
    };

    // Registration comes before authentication because a new player has no token yet. For the same
    // reason its rate is counted by client address and not by player.
    if (is({"players"})) {
        requireMethod(request, "POST");
        limitRate("address " + request.clientAddress);
        return registerPlayer(request);
    }
    if (is({"updates"})) {
        return jsonAnswer(426, {{"error", "upgrade_required"},
                                {"message", "The updates come over a WebSocket."}});
    }
    // Unknown paths are refused before the token is looked up, so they cost no storage read. A new
    // path has to be added here as well as below, or it ends in the 404.
    const bool known = is({"me"}) || is({"matches"}) || is({"matches", ""}) ||
                       is({"matches", "", ""}) || is({"invitations", "", "accept"});
    if (!known) {
        throw Error(404, "not_found", "There is no such path.");
    }
    const PlayerRow caller = authenticate(request);
    // The words "player " and "address " keep the two kinds of key apart in the shared limiter, so
    // an id and an address with the same text do not share one allowance.
    limitRate("player " + caller.id);

    if (is({"me"})) {
        requireMethod(request, "GET");
        return jsonAnswer(200, {{"player", playerJson(caller)}});
    }
    if (is({"matches"})) {
        requireMethod(request, "GET");
        return listMatches(caller, query);
    }
    if (is({"invitations", "", "accept"})) {
        requireMethod(request, "POST");
        // Called for its checks alone: the body may be empty or {}, and anything else is refused
        // before the invitation is touched.
        parseBody(request.body, {}, {});
        return acceptCode(caller, std::string(parts[1]));
    }
    if (is({"matches", ""})) {
        const std::string_view name = parts[1];
        // These three words share the place of a match id in the path, so they are tested before
        // the segment is read as an id.
        if (name == "invite" || name == "link" || name == "quick") {
            requireMethod(request, "POST");
            if (name == "invite") {
                return invite(caller, request.body);
            }
            parseBody(request.body, {}, {});
            return name == "link" ? createLink(caller) : quickMatch(caller);
        }
        requireMethod(request, "GET");
        return getMatch(caller, std::string(name));
    }
    // Only the three-part matches path is left at this point, so parts[1] is the match id and
    // parts[2] the action.
    requireMethod(request, "POST");
    return matchAction(caller, std::string(parts[1]), parts[2], request.body);
}

PlayerRow MatchApi::authenticate(const ApiRequest& request) {
    // One error serves every failure below, so the answer does not show whether the scheme, the
    // form of the token or the token itself was wrong.
    const Error unauthorized(401, "unauthorized", "A valid player token is needed.");
    std::string_view header = request.authorization;
    constexpr std::string_view scheme = "bearer ";
    // Guarantees that the loop can read all seven characters of the scheme and that at least one
    // character is left for the token.
    if (header.size() <= scheme.size()) {
        throw unauthorized;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = header[i];
        // Upper-case ASCII letters are lowered by adding 32 ('B' is 66, 'b' is 98), so "Bearer",
        // "BEARER" and "bearer" are all accepted.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != scheme[i]) {
            throw unauthorized;
        }
    }
    const auto player = playerForToken(header.substr(scheme.size()));
    if (!player) {
        throw unauthorized;
    }
    return *player;
}

// Takes one request from the allowance of the key and throws 429 with the seconds to wait when
// none is left. A rate of zero or less switches the limit off.
void MatchApi::limitRate(const std::string& key) {
    if (limits_.requestsPerSecond <= 0) {
        return;
    }
    const int wait = rates_.take(key, clock_());
    if (wait > 0) {
        Error error(429, "rate_limited", "Too many requests; try again later.");
        error.retryAfterSeconds = wait;
        throw error;
    }
}

// The store knows tokens by their hash, so the given one is hashed for the lookup. Text that does
// not have the form of a token is turned away first, without a storage read.
std::optional<PlayerRow> MatchApi::playerForToken(std::string_view token) {
    if (!isWellFormedToken(token)) {
        return std::nullopt;
    }
    return store_.playerByTokenHash(tokenHash(token));
}

// Looks in the cache first and asks the store only on a miss. An empty id means there is no such
// player yet, and ids the store does not know are not cached. A cached row is not read again until
// the cache is emptied, so a change to a stored player would not show here before then.
std::optional<PlayerRow> MatchApi::playerNamed(const std::string& id) {
    if (id.empty()) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(playersMutex_);
        const auto found = players_.find(id);
        if (found != players_.end()) {
            return found->second;
        }
    }
    // The lock is not held during the storage read, so a slow store does not block threads whose
    // players are cached. Two threads may therefore read the same player; emplace then keeps the
    // entry that came first.
    auto player = store_.playerById(id);
    if (player) {
        std::lock_guard lock(playersMutex_);
        if (players_.size() >= playerCacheLimit) {
            players_.clear();
        }
        players_.emplace(id, *player);
    }
    return player;
}

// Builds the match as one player sees it: opponent, turn and outcome all depend on the viewer, so
// the text for one player must not be sent to the other. The result is finished JSON text, which
// callers join into larger answers without parsing it again.
std::string MatchApi::matchJson(const MatchRow& match, const std::string& viewerId) {
    // Read once, so that yourTurn, outcome and ended describe the same moment even when the time
    // limit passes during the call.
    const std::int64_t now = clock_();
    const auto opponent = playerNamed(opponentOf(match, viewerId));
    json body = {
        {"id", match.id},
        {"seq", match.seq},
        {"created", match.created},
        {"updated", match.updated},
        {"opponent", opponent ? playerJson(*opponent) : json(nullptr)},
        {"record", hexOf(match.record)},
        {"moveCount", match.record.size()},
        {"youMoveFirst", isFirstPlayer(match, viewerId)},
        {"yourTurn", isTurnOf(match, viewerId, now)},
        {"outcome", outcomeFor(match, viewerId, now)},
        {"ended", hasEnded(match, now)},
    };
    // Only the player who made the link gets its code back; the one who joined through it does
    // not.
    if (match.kind == MatchKind::link && isFirstPlayer(match, viewerId)) {
        body["code"] = match.code;
    }
    return body.dump();
}

ApiResponse MatchApi::registerPlayer(const ApiRequest& request) {
    const json body = parseBody(request.body, {"name"}, {"name"});
    const auto name = checkDisplayName(stringMember(body, "name"));
    if (!name) {
        throw Error(400, "bad_name",
                    "A name is 1 to 24 characters of valid UTF-8 without control characters.");
    }
    // The clear token goes out in the answer below and nowhere else; the row holds just its hash,
    // so it cannot be given out again later.
    const std::string token = newPlayerToken();
    const PlayerRow player{newId(), *name, nameKey(*name), tokenHash(token), clock_()};
    // The store decides whether the name is free as part of creating the player. A separate lookup
    // beforehand would leave a gap in which two requests could both find it free.
    if (!store_.createPlayer(player)) {
        throw Error(409, "name_taken", "Another player has that name.");
    }
    log_("player registered: " + player.id);
    return jsonAnswer(201, {{"player", playerJson(player)}, {"token", token}});
}

ApiResponse MatchApi::listMatches(const PlayerRow& caller, std::string_view query) {
    const std::int64_t since = sinceOf(query);
    // Read before the list on purpose. A change stored between the two reads may then be reported
    // twice, but a client that sends this number back as "since" does not skip it. In the other
    // order such a change could be missing from the list and yet be covered by the number.
    const std::int64_t seq = store_.currentSeq();
    std::string list = "[";
    for (const MatchRow& match : store_.matchesOf(caller.id, since)) {
        // The list starts as "[", so a length above 1 means a match is already in it and a comma
        // is due.
        if (list.size() > 1) {
            list.push_back(',');
        }
        list += matchJson(match, caller.id);
    }
    list.push_back(']');
    return ApiResponse{200, "{\"matches\":" + list + ",\"seq\":" + std::to_string(seq) + "}",
                       "application/json", 0};
}

ApiResponse MatchApi::getMatch(const PlayerRow& caller, const std::string& id) {
    const auto match = store_.matchById(id);
    if (!match || !isPlayerOf(*match, caller.id)) {
        throw notFound();
    }
    return ApiResponse{200, matchJson(*match, caller.id), "application/json", 0};
}

// Fills in what all new matches share; the caller adds the invited player or the code. The creator
// becomes the first player and so has the first move. The seq is not set here, which is why
// callers go on with the row the store returns.
MatchRow MatchApi::newMatch(MatchKind kind, MatchState state, const std::string& creator) {
    MatchRow match;
    match.id = newId();
    match.kind = kind;
    match.state = state;
    match.firstPlayer = creator;
    match.created = clock_();
    match.updated = match.created;
    return match;
}

// Call it after the change is stored, since the hub's reader fetches the match again by its id. A
// failed push is logged and not thrown, so the request still succeeds.
void MatchApi::announce(const MatchRow& match) {
    try {
        events_.publish(match.id, match.seq);
    } catch (const std::exception& error) {
        // The change is stored: a client that missed the push gets it with its next "since".
        log_(std::string("push of a change failed: ") + error.what());
    }
}

ApiResponse MatchApi::invite(const PlayerRow& caller, const std::string& body) {
    const json parsed = parseBody(body, {"name"}, {"name"});
    const auto name = checkDisplayName(stringMember(parsed, "name"));
    // A name that breaks the rules cannot belong to a player, so it gets the same 404 as an
    // unknown one and costs no lookup.
    const auto invited = name ? store_.playerByNameKey(nameKey(*name)) : std::nullopt;
    if (!invited) {
        throw Error(404, "not_found", "There is no player of that name.");
    }
    if (invited->id == caller.id) {
        throw Error(409, "own_invitation", "You cannot invite yourself.");
    }
    MatchRow match = newMatch(MatchKind::invite, MatchState::invited, caller.id);
    match.invitedPlayer = invited->id;
    // The returned row replaces the local one because announce and the answer need its seq.
    match = store_.createMatch(match);
    announce(match);
    return ApiResponse{201, matchJson(match, caller.id), "application/json", 0};
}

ApiResponse MatchApi::createLink(const PlayerRow& caller) {
    MatchRow match = newMatch(MatchKind::link, MatchState::waiting, caller.id);
    match.code = newInvitationCode();
    match = store_.createMatch(match);
    announce(match);
    const std::string matchText = matchJson(match, caller.id);
    return ApiResponse{201,
                       "{\"match\":" + matchText + ",\"code\":" + json(match.code).dump() +
                           ",\"link\":" + json("/?invite=" + match.code).dump() + "}",
                       "application/json", 0};
}

// The callback cannot answer the request itself, so it notes a refusal and leaves the row; the
// error is thrown once the store has returned. An unknown code and one already used give the same
// text.
ApiResponse MatchApi::acceptCode(const PlayerRow& caller, const std::string& code) {
    std::optional<Error> refusal;
    const std::int64_t now = clock_();
    const auto match = store_.updateMatchByCode(code, [&](MatchRow& row) {
        // Tested on the row inside the update: once one player has joined, the state is running,
        // and a second player with the same code is refused.
        if (row.kind != MatchKind::link || row.state != MatchState::waiting) {
            refusal = Error(404, "not_found", "There is no open invitation with that code.");
            return ChangeVerdict::leave;
        }
        if (row.firstPlayer == caller.id) {
            refusal = Error(409, "own_invitation", "This is your own invitation.");
            return ChangeVerdict::leave;
        }
        row.secondPlayer = caller.id;
        row.state = MatchState::running;
        row.updated = now;
        return ChangeVerdict::write;
    });
    if (!match) {
        throw Error(404, "not_found", "There is no open invitation with that code.");
    }
    if (refusal) {
        throw *refusal;
    }
    announce(*match);
    return ApiResponse{200, matchJson(*match, caller.id), "application/json", 0};
}

ApiResponse MatchApi::quickMatch(const PlayerRow& caller) {
    const std::int64_t now = clock_();
    const MatchRow match = store_.pairOrOpenQuickMatch(
        caller.id,
        [&](MatchRow& row) {
            // A waiting match is joined only if it is still open and someone else's; otherwise a
            // player asking twice could be paired with themselves.
            if (row.state != MatchState::waiting || row.firstPlayer == caller.id) {
                return ChangeVerdict::leave;
            }
            row.secondPlayer = caller.id;
            row.state = MatchState::running;
            row.updated = now;
            return ChangeVerdict::write;
        },
        newMatch(MatchKind::quick, MatchState::waiting, caller.id));
    announce(match);
    return ApiResponse{201, matchJson(match, caller.id), "application/json", 0};
}

// The common frame for changes by a player of the match. The change function edits the row in
// place and returns an error to refuse. Refused and unchanged rows are not written, and the row as
// the store returns it goes back to the caller.
MatchRow MatchApi::changeMatch(const PlayerRow& caller, const std::string& id,
                               const std::function<std::optional<ApiError>(MatchRow&)>& change) {
    std::optional<Error> refusal;
    const auto match = store_.updateMatch(id, [&](MatchRow& row) {
        if (!isPlayerOf(row, caller.id)) {
            refusal = notFound();
            return ChangeVerdict::leave;
        }
        const MatchRow before = row;
        refusal = change(row);
        if (refusal) {
            // Undoes what the change function may have edited before it refused; matchAction, for
            // one, sets the updated time before it checks the invitation.
            row = before;
            return ChangeVerdict::leave;
        }
        // Comparing with the copy keeps a repeated action, such as removing a match twice, from
        // being written again.
        return row == before ? ChangeVerdict::leave : ChangeVerdict::write;
    });
    if (!match) {
        throw notFound();
    }
    if (refusal) {
        throw *refusal;
    }
    return *match;
}

ApiResponse MatchApi::matchAction(const PlayerRow& caller, const std::string& id,
                                  std::string_view action, const std::string& body) {
    if (action == "moves") {
        return move(caller, id, body);
    }
    const bool known = action == "accept" || action == "decline" || action == "quit" ||
                       action == "remove" || action == "rematch";
    if (!known) {
        throw Error(404, "not_found", "There is no such path.");
    }
    parseBody(body, {}, {});
    if (action == "rematch") {
        return rematch(caller, id);
    }
    const std::int64_t now = clock_();
    MatchRow before;
    const MatchRow match = changeMatch(caller, id, [&](MatchRow& row) -> std::optional<Error> {
        before = row;
        const bool invitedOne = row.state == MatchState::invited && row.invitedPlayer == caller.id;
        // Handled ahead of the ended check, because removal needs an ended match while the other
        // actions need one that goes on. It sets only the caller's own flag and leaves the updated
        // time alone, so the other player keeps the match.
        if (action == "remove") {
            if (!hasEnded(row, now)) {
                return Error(409, "match_running", "Only an ended match can be removed.");
            }
            (isFirstPlayer(row, caller.id) ? row.firstRemoved : row.secondRemoved) = true;
            return std::nullopt;
        }
        if (hasEnded(row, now)) {
            return matchEnded();
        }
        row.updated = now;
        if (action == "accept") {
            if (!invitedOne) {
                return Error(409, "not_invited", "This match holds no invitation for you.");
            }
            row.secondPlayer = caller.id;
            row.state = MatchState::running;
        } else if (action == "decline" || (action == "quit" && invitedOne)) {
            // Quitting an invitation one never accepted is declining it: nobody won anything.
            if (!invitedOne) {
                return Error(409, "not_invited", "This match holds no invitation for you.");
            }
            row.state = MatchState::declined;
            row.endedBy = caller.id;
        } else {
            row.state = MatchState::quit;
            row.endedBy = caller.id;
        }
        return std::nullopt;
    });
    // The copy was taken before the change, so a different seq means that the row was written. A
    // repeated removal keeps its seq and is not pushed.
    if (match.seq != before.seq) {
        announce(match);
    }
    return ApiResponse{200, matchJson(match, caller.id), "application/json", 0};
}

// Leaves the ended match as it is and sends its opponent a new invitation. The caller is the
// creator of the new match and so moves first, whoever did so before.
ApiResponse MatchApi::rematch(const PlayerRow& caller, const std::string& id) {
    const auto ended = store_.matchById(id);
    if (!ended || !isPlayerOf(*ended, caller.id)) {
        throw notFound();
    }
    if (!hasEnded(*ended, clock_())) {
        throw Error(409, "match_running", "Only an ended match can be played again.");
    }
    const std::string opponent = opponentOf(*ended, caller.id);
    if (opponent.empty()) {
        throw Error(404, "not_found", "That match had no opponent.");
    }
    MatchRow match = newMatch(MatchKind::invite, MatchState::invited, caller.id);
    match.invitedPlayer = opponent;
    match = store_.createMatch(match);
    announce(match);
    return ApiResponse{201, matchJson(match, caller.id), "application/json", 0};
}

// A move carries its position in the record, so a client that got no answer can send it again.
// With 5 bytes stored, number 5 is the next move; number 4 succeeds if it repeats the stored byte
// and is a conflict otherwise; number 6 is out of sequence.
ApiResponse MatchApi::move(const PlayerRow& caller, const std::string& id,
                           const std::string& body) {
    const json parsed = parseBody(body, {"number", "move"}, {"number", "move"});
    const std::int64_t number = integerMember(parsed, "number");
    const std::int64_t byte = integerMember(parsed, "move");
    if (number < 0 || byte < 0 || byte > 255) {
        throw Error(400, "bad_move", "A move is a number of at least 0 and a byte of 0 to 255.");
    }
    const std::int64_t now = clock_();
    bool changed = false;
    const MatchRow match = changeMatch(caller, id, [&](MatchRow& row) -> std::optional<Error> {
        const auto length = static_cast<std::int64_t>(row.record.size());
        // Repeats are settled before the ended and turn checks. After a move is stored it is
        // usually the opponent's turn, or the game may be over, and a resent move would otherwise
        // be refused although it had been accepted.
        if (number < length) {
            // The stored char is made unsigned first: where char is signed, a byte of 200 would
            // read as -56 and never equal the number sent.
            if (static_cast<unsigned char>(row.record[static_cast<std::size_t>(number)]) == byte) {
                return std::nullopt;  // the same move again: it is stored already
            }
            return Error(409, "move_conflict", "That move number holds another move.");
        }
        if (number > length) {
            return Error(409, "out_of_sequence", "That move number is beyond the next one.");
        }
        if (hasEnded(row, now)) {
            return matchEnded();
        }
        if (!isTurnOf(row, caller.id, now)) {
            return Error(409, "not_your_turn",
                         row.state == MatchState::invited && !isFirstPlayer(row, caller.id)
                             ? "Accept the invitation first."
                             : "It is your opponent's turn.");
        }
        if (checkNextByte(row.record, static_cast<unsigned char>(byte)) != MoveCheck::legal) {
            return Error(409, "illegal_move", "The rules do not allow that move.");
        }
        row.record.push_back(static_cast<char>(byte));
        row.updated = now;
        // Checked on the record with the new move in it, so the last move and the finished state
        // are written together.
        if (isGameOver(row.record)) {
            row.state = MatchState::finished;
        }
        // Stays false for a repeated move, which is answered like a new one but not pushed again.
        changed = true;
        return std::nullopt;
    });
    if (changed) {
        announce(match);
    }
    return ApiResponse{200, matchJson(match, caller.id), "application/json", 0};
}

// Gives a connecting client the current seq as the point from which it can follow later changes.
std::string MatchApi::welcomeMessage(const PlayerRow& player) {
    return json{{"type", "welcome"}, {"player", playerJson(player)}, {"seq", store_.currentSeq()}}
        .dump();
}

// The changes a client missed, in the same message form as the live pushes from hubReader, so it
// can treat both alike.
std::vector<std::string> MatchApi::matchMessagesSince(const std::string& playerId,
                                                      std::int64_t sinceSeq) {
    std::vector<std::string> messages;
    for (const MatchRow& match : store_.matchesOf(playerId, sinceSeq)) {
        messages.push_back("{\"type\":\"match\",\"match\":" + matchJson(match, playerId) + "}");
    }
    return messages;
}

// The returned function keeps a pointer to this object, so the object must outlive every use of
// it. It reads the match afresh, so a push shows the state at reading time, which may be newer
// than the change that caused it.
UpdateHub::Reader MatchApi::hubReader() {
    return [this](const std::string& matchId) {
        std::vector<UpdateHub::Push> pushes;
        try {
            const auto match = store_.matchById(matchId);
            if (!match) {
                return pushes;
            }
            for (const std::string* player :
                 {&match->firstPlayer, &opponentOf(*match, match->firstPlayer)}) {
                // An empty id means that no opponent has joined yet, and a player who removed the
                // match gets no more pushes about it.
                if (!player->empty() && !isRemovedBy(*match, *player)) {
                    pushes.push_back({*player, "{\"type\":\"match\",\"match\":" +
                                                   matchJson(*match, *player) + "}"});
                }
            }
        } catch (const std::exception& error) {
            // The exception ends here, and whatever was built before it is still returned: the
            // first player's push can go out even if building the second one failed.
            log_(std::string("reading a changed match failed: ") + error.what());
        }
        return pushes;
    };
}

// Ends running matches whose time limit has passed and returns how many it ended. A match last
// updated at or around now - timeLimitMs is only a candidate; isOutOfTime decides on the row
// inside the update.
int MatchApi::expireStaleMatches() {
    const std::int64_t now = clock_();
    int expired = 0;
    for (const std::string& id : store_.staleRunningMatches(now - timeLimitMs, staleBatch)) {
        bool changed = false;
        const auto match = store_.updateMatch(id, [&](MatchRow& row) {
            if (!isOutOfTime(row, now)) {
                return ChangeVerdict::leave;  // a move came in meanwhile
            }
            row.state = MatchState::timeUp;
            row.updated = now;
            changed = true;
            return ChangeVerdict::write;
        });
        // Both tests are needed: the match may be gone by now, or it may exist but have been left
        // alone because it was no longer out of time.
        if (match && changed) {
            announce(*match);
            ++expired;
        }
    }
    return expired;
}

}  // namespace reversi::server
