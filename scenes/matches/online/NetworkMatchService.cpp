/*
 * Holds a local copy of the player's online matches and keeps it in step with a server through
 * HTTP calls and one updates socket. The transport's callbacks do no more than post work to an
 * inbox, and pumpEvents runs that work and the listener's events. A match from the server goes
 * through takeMatch and applyServerMatch into entries_, where moves still in queue_ are laid on
 * top to form what the queries show. Moves are queued first and sent one at a time, front first.
 * init or registerPlayer starts the socket and the list load, which both need a token.
 */
#include "scenes/matches/online/NetworkMatchService.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/Localization.h"
#include "core/Board.h"
#include "core/MoveByte.h"
#include "core/MoveRecord.h"
#include "core/RecordCheck.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/InvitationCode.h"
#include "scenes/matches/MatchServiceListener.h"
#include "scenes/matches/MatchServiceReasons.h"

namespace {

constexpr const char* updatesPath = "/api/v1/updates";
constexpr const char* matchesPath = "/api/v1/matches";
// Work run in one frame may post more (an answer that tells the listener); more rounds than
// this would mean work that keeps posting work.
constexpr int roundsPerFrame = 8;

// Status 0 stands for no answer at all, so it falls outside the range and counts as a failure.
bool succeeded(const MatchTransport::Answer& answer) {
    return answer.status >= 200 && answer.status < 300;
}

nlohmann::json parsed(const std::string& text) {
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, for
    // which is_object() is false. Callers therefore test the type of the result and need no catch.
    return nlohmann::json::parse(text, nullptr, false);
}

// The error code of an error answer ("name_taken"), or "" when it has none.
std::string errorCode(const MatchTransport::Answer& answer) {
    const nlohmann::json body = parsed(answer.body);
    if (body.is_object()) {
        if (const auto it = body.find("error"); it != body.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return "";
}

// A known error code is looked at before the status, as it says more: a 429 with "name_taken"
// gives nameTaken, while a 429 without a known code gives rateLimited. Anything not recognised
// ends as the general failed.
const char* reasonFor(const MatchTransport::Answer& answer) {
    namespace reasons = MatchServiceReasons;
    const std::string code = errorCode(answer);
    if (answer.status == 0) {
        return reasons::noConnection;
    }
    if (code == "name_taken") {
        return reasons::nameTaken;
    }
    if (code == "bad_name") {
        return reasons::badName;
    }
    if (code == "own_invitation") {
        return reasons::ownInvitation;
    }
    if (answer.status == 429) {
        return reasons::rateLimited;
    }
    if (answer.status == 503) {
        return reasons::busy;
    }
    return reasons::failed;
}

// A token goes into a header: only the url-safe characters the server hands out.
bool isWellFormedToken(const std::string& token) {
    // The empty string is refused too. registerPlayer leans on that: it leaves the token empty
    // when the reply lacks a field, and this one test then catches every such case.
    return !token.empty() && token.size() <= 256 &&
           std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

// Black is the first mover unless the record opens with a pass, which hands the first real move to
// the other colour's rules: then the first mover is white. So youMoveFirst with a leading pass
// gives white, youMoveFirst without one gives black, and an empty record counts as having no
// leading pass.
bool isLocalPlayerBlack(const OnlineMatch& match) {
    const bool firstMoverWhite = !match.record.empty() && match.record.front() == reversi::passByte;
    return match.youMoveFirst != firstMoverWhite;
}

// The result of a finished record from the local player's side.
int finishedOutcome(const OnlineMatch& match) {
    reversi::Board board;
    reversi::replayRecord(board, match.record);
    // The disc counts belong to colours, so they are turned into mine and theirs first. With 34
    // black and 30 white discs, a local player on black has won and one on white has lost.
    const bool black = isLocalPlayerBlack(match);
    const int mine = black ? board.blackCount() : board.whiteCount();
    const int theirs = black ? board.whiteCount() : board.blackCount();
    if (mine > theirs) {
        return GameCenter::outcome_you_won;
    }
    return mine < theirs ? GameCenter::outcome_you_lost : GameCenter::outcome_draw;
}

}  // namespace

// Only reads what was stored; nothing is sent until a later call. A malformed token is cleared in
// memory alone, and the stored one stays until a registration succeeds and overwrites it.
NetworkMatchService::NetworkMatchService(std::unique_ptr<MatchTransport> transport,
                                         engine::SettingsStore& settings,
                                         std::function<void()> wake)
    : transport_(std::move(transport)),
      settings_(settings),
      inbox_(std::make_shared<EngineThreadInbox>(std::move(wake))) {
    token_ = settings_.getStringForKey(tokenKey);
    playerName_ = settings_.getStringForKey(playerNameKey);
    if (!token_.empty() && !isWellFormedToken(token_)) {
        engine::log("online: the stored player token is damaged; a new name is asked for");
        token_.clear();
    }
}

NetworkMatchService::~NetworkMatchService() {
    // Answers still on their way find a closed inbox; the transport's thread ends first.
    inbox_->close();
    // Reset by hand, so that the transport is gone while the members its callbacks could lead to
    // still exist.
    transport_.reset();
}

// --- Plumbing -------------------------------------------------------------------------------

void NetworkMatchService::call(const std::string& method, const std::string& path,
                               const std::string& body, std::function<void(const Answer&)> then) {
    // `then` usually holds a bare `this`, so it must not run after the service is gone. The weak
    // pointer and the closed inbox see to that: a late answer is dropped together with its
    // callback.
    std::weak_ptr<EngineThreadInbox> inbox = inbox_;
    // token_ is read now, when the request goes out. The callback itself only posts, and `then`
    // runs later from pumpEvents, where it may change the matches without a lock.
    transport_->request(method, path, body, token_, [inbox, then = std::move(then)](Answer answer) {
        if (auto open = inbox.lock()) {
            open->post([then, answer = std::move(answer)] { then(answer); });
        }
    });
}

// A call that answers with one MATCH: it is taken into the copy, and `then` hears its id.
void NetworkMatchService::callForMatch(const std::string& method, const std::string& path,
                                       const std::string& body,
                                       std::function<void(const std::string&)> then) {
    // A failed call reaches the listener through failRequest. `then` is run only when the match
    // could be read, and by that time it has been through applyServerMatch.
    call(method, path, body, [this, path, then = std::move(then)](const Answer& answer) {
        if (!succeeded(answer)) {
            failRequest(path.c_str(), answer);
            return;
        }
        std::string id;
        if (takeMatchJson(answer.body, &id) && then) {
            then(id);
        }
    });
}

// The event is posted and never called directly, so the listener cannot call back into a method
// that is halfway through changing entries_ or queue_. listener_ is read when the event runs: a
// listener set in between gets it, and with none set it is dropped.
void NetworkMatchService::tell(std::function<void(MatchServiceListener&)> event) {
    inbox_->post([this, event = std::move(event)] {
        if (listener_ != nullptr) {
            event(*listener_);
        }
    });
}

void NetworkMatchService::tellConnection(bool connected) {
    // toldConnected_ is empty until the first report, so the first one goes through whether it is
    // true or false. After that only changes do: a row of failed reconnects is heard as one loss.
    if (toldConnected_ == connected) {
        return;
    }
    // Kept even when no listener is set, because setListener repeats it to one that comes later.
    toldConnected_ = connected;
    tell([connected](MatchServiceListener& listener) { listener.connectionChanged(connected); });
}

// `what` is for the log alone; the listener hears just the reason.
void NetworkMatchService::failRequest(const char* what, const Answer& answer) {
    if (answer.status == 0) {
        engine::log("online: %s: the server did not answer", what);
    } else {
        engine::log("online: %s: the server answered %d %s", what, answer.status,
                    errorCode(answer).c_str());
    }
    // Copied into the event, since `answer` no longer exists when the event runs.
    const std::string reason = reasonFor(answer);
    tell([reason](MatchServiceListener& listener) { listener.requestFailed(reason); });
}

void NetworkMatchService::pumpEvents() {
    // More than one round lets the listener hear in this frame what an answer run in an earlier
    // round has posted. Work left after the last round waits in the inbox for the next call.
    for (int round = 0; round < roundsPerFrame && inbox_->runPosted(); ++round) {
    }
}

void NetworkMatchService::setListener(MatchServiceListener* listener) {
    listener_ = listener;
    // Before init there is nothing to repeat, and init speaks to a listener that is already set.
    // If there is a token but no connection report yet, nothing is told here and the first report
    // reaches the listener by itself.
    if (listener_ == nullptr || !started_) {
        return;
    }
    // A listener that comes late hears where things stand.
    if (token_.empty()) {
        tell([](MatchServiceListener& l) { l.playerNeeded(); });
    } else if (toldConnected_) {
        const bool connected = *toldConnected_;
        tell([connected](MatchServiceListener& l) { l.connectionChanged(connected); });
    }
}

// --- The player -----------------------------------------------------------------------------

void NetworkMatchService::init() {
    if (started_) {
        return;
    }
    // Set even when no token is there, so that setListener knows it must pass on playerNeeded.
    started_ = true;
    if (token_.empty()) {
        // A listener set later hears it from setListener.
        if (listener_ != nullptr) {
            tell([](MatchServiceListener& listener) { listener.playerNeeded(); });
        }
        return;
    }
    connect();
    // Asked for at once over HTTP, without waiting for the socket's welcome.
    loadMatches();
}

void NetworkMatchService::registerPlayer(const std::string& displayName) {
    // One registration at a time: a second call while the first is unanswered is ignored and tells
    // the listener nothing.
    if (registering_) {
        return;
    }
    registering_ = true;
    const std::string body = nlohmann::json{{"name", displayName}}.dump();
    // call reads token_, so clearing it first sends the registration without an old token. If the
    // registration fails it stays empty in memory, and connect and loadMatches do nothing.
    token_.clear();
    call("POST", "/api/v1/players", body, [this](const Answer& answer) {
        registering_ = false;
        const nlohmann::json reply = parsed(answer.body);
        std::string token;
        std::string name;
        // `reply` is const, and operator[] on a const object needs the key to exist, so each
        // contains has to come before the access it guards. If any test fails, both strings stay
        // empty.
        if (succeeded(answer) && reply.is_object() && reply.contains("token") &&
            reply["token"].is_string() && reply.contains("player") && reply["player"].is_object() &&
            reply["player"].contains("name") && reply["player"]["name"].is_string()) {
            token = reply["token"].get<std::string>();
            name = reply["player"]["name"].get<std::string>();
        }
        if (!isWellFormedToken(token)) {
            if (succeeded(answer)) {
                engine::log("online: the server's answer to the registration is unreadable");
            } else if (answer.status == 0) {
                engine::log("online: registration: the server did not answer");
            } else {
                engine::log("online: registration refused: %d %s", answer.status,
                            errorCode(answer).c_str());
            }
            // A success status with an unusable body has no error to translate, so it is reported
            // as the general failure.
            const std::string reason =
                succeeded(answer) ? MatchServiceReasons::failed : reasonFor(answer);
            tell([reason](MatchServiceListener& l) { l.registrationFailed(reason); });
            return;
        }
        token_ = token;
        playerName_ = name;
        settings_.setStringForKey(tokenKey, token_);
        settings_.setStringForKey(playerNameKey, playerName_);
        // A failed write does not undo the registration: token_ and playerName_ are already set
        // and serve until the program ends.
        if (!settings_.flush()) {
            engine::log("online: the player could not be stored; the name holds for this run");
        }
        engine::log("online: registered as %s", playerName_.c_str());
        tell([name](MatchServiceListener& l) { l.playerRegistered(name); });
        // Registration can come without init having run. Marking the service as started makes a
        // later init return at once, where it would otherwise open a second socket and load the
        // list again.
        started_ = true;
        connect();
        loadMatches();
    });
}

// --- The updates socket ---------------------------------------------------------------------

void NetworkMatchService::connect() {
    if (token_.empty()) {
        return;
    }
    // Each socket gets its own number, and its events and its reconnect timer carry it. With
    // socket 3 current, a late message or close from socket 2 does not match and is ignored, so it
    // cannot mark the new connection as lost.
    const int generation = ++socketGeneration_;
    std::weak_ptr<EngineThreadInbox> inbox = inbox_;
    const auto onEngineThread = [inbox](std::function<void()> work) {
        if (auto open = inbox.lock()) {
            open->post(std::move(work));
        }
    };
    MatchTransport::SocketHandlers handlers;
    handlers.opened = [this, generation, onEngineThread] {
        // token_ and lastSeq_ are read when this runs, not when connect was called, so the server
        // is asked for changes after the newest one taken in by then.
        onEngineThread([this, generation] {
            if (generation != socketGeneration_) {
                return;
            }
            const nlohmann::json hello{{"type", "hello"}, {"token", token_}, {"since", lastSeq_}};
            transport_->sendOnSocket(hello.dump());
        });
    };
    handlers.message = [this, generation, onEngineThread](std::string text) {
        // The generation is compared in onSocketMessage, after the post, because socketGeneration_
        // may have moved on while the text waited in the inbox.
        onEngineThread(
            [this, generation, text = std::move(text)] { onSocketMessage(generation, text); });
    };
    handlers.closed = [this, generation, onEngineThread] {
        onEngineThread([this, generation] { onSocketClosed(generation); });
    };
    transport_->openSocket(updatesPath, std::move(handlers));
}

void NetworkMatchService::onSocketMessage(int generation, const std::string& text) {
    if (generation != socketGeneration_) {
        return;
    }
    const nlohmann::json message = parsed(text);
    const auto type = message.is_object() ? message.find("type") : message.end();
    if (!message.is_object() || type == message.end() || !type->is_string()) {
        engine::log("online: an update from the server is unreadable; ignored");
        return;
    }
    const std::string kind = type->get<std::string>();
    if (kind == "match") {
        if (const auto match = message.find("match"); match != message.end()) {
            takeMatch(*match);
        } else {
            engine::log("online: an update from the server holds no match; ignored");
        }
    } else if (kind == "welcome") {
        const std::int64_t since = lastSeq_;
        // An opened socket does not yet count as connected; the welcome does. The delay is reset
        // only here too, so a server that accepts sockets but drops them before the welcome still
        // meets growing pauses.
        connected_ = true;
        reconnectDelay_ = firstReconnectDelay;
        tellConnection(true);
        // What changed while we were away (the socket sends it too; the copy keeps the newer).
        refreshList(since);
        // Moves made while the connection was down start moving again here. If one is still
        // waiting for its answer, this does nothing and onMoveAnswer carries on.
        sendNextMove();
    } else if (kind == "ping") {
        transport_->sendOnSocket(R"({"type":"pong"})");
    } else if (kind != "pong") {
        engine::log("online: an update of the unknown kind %s; ignored", kind.c_str());
    }
}

void NetworkMatchService::onSocketClosed(int generation) {
    if (generation != socketGeneration_) {
        return;
    }
    connected_ = false;
    tellConnection(false);
    // The current delay is used for this attempt and the doubled one kept for the next: from a
    // first delay d the pauses are d, 2d, 4d and so on up to longestReconnectDelay.
    const double delay = reconnectDelay_;
    reconnectDelay_ = std::min(reconnectDelay_ * 2, longestReconnectDelay);
    engine::log("online: the connection to the server is lost; trying again in %.0f s", delay);
    std::weak_ptr<EngineThreadInbox> inbox = inbox_;
    transport_->after(delay, [inbox, this, generation] {
        if (auto open = inbox.lock()) {
            open->post([this, generation] {
                // A close does not change the generation, so the timer normally still matches. If
                // connect ran during the pause, for instance after a registration, the number has
                // moved on and no second socket is opened.
                if (generation == socketGeneration_) {
                    connect();
                }
            });
        }
    });
}

// --- The list -------------------------------------------------------------------------------

void NetworkMatchService::loadMatches() {
    if (token_.empty()) {
        return;
    }
    // Zero asks for the whole list, which is why a match missing from the answer can be taken as
    // removed. refreshList gets changes alone and can draw no such conclusion.
    call("GET", std::string(matchesPath) + "?since=0", "", [this](const Answer& answer) {
        if (!succeeded(answer)) {
            failRequest("the match list", answer);
            return;
        }
        const nlohmann::json reply = parsed(answer.body);
        const auto list = reply.is_object() ? reply.find("matches") : reply.end();
        if (!reply.is_object() || list == reply.end() || !list->is_array()) {
            engine::log("online: the match list from the server is unreadable; ignored");
            return;
        }
        std::set<std::string> listed;
        for (const nlohmann::json& match : *list) {
            std::string id;
            if (takeMatch(match, &id)) {
                listed.insert(id);
            }
        }
        // Matches the server no longer lists were removed elsewhere.
        std::vector<std::string> gone;
        // The ids are collected first because forget erases from entries_, which must not happen
        // while this loop walks it.
        for (const auto& [id, entry] : entries_) {
            if (!listed.contains(id)) {
                gone.push_back(id);
            }
        }
        for (const std::string& id : gone) {
            forget(id);
        }
        // Every listed match is named, changed or not: a match list built after the launch's
        // answers arrived has no tile yet for the matches that stayed the same.
        for (const std::string& id : listed) {
            // takeMatch also gives the id of a match that is in removed_, though no entry is made
            // for it. This test keeps such ids from the listener.
            if (entries_.contains(id)) {
                tell([id](MatchServiceListener& l) { l.matchUpdated(id); });
            }
        }
        tell([](MatchServiceListener& l) { l.matchesLoaded(); });
    });
}

// Removes no match and does not tell matchesLoaded. What it brings is announced by
// applyServerMatch, and just where a match looks different from before.
void NetworkMatchService::refreshList(std::int64_t since) {
    call("GET", std::string(matchesPath) + "?since=" + std::to_string(since), "",
         [this](const Answer& answer) {
             if (!succeeded(answer)) {
                 failRequest("the changed matches", answer);
                 return;
             }
             const nlohmann::json reply = parsed(answer.body);
             const auto list = reply.is_object() ? reply.find("matches") : reply.end();
             if (!reply.is_object() || list == reply.end() || !list->is_array()) {
                 engine::log("online: the changed matches from the server are unreadable");
                 return;
             }
             // Each match stands alone: one that cannot be read is logged and skipped, and the
             // others still count.
             for (const nlohmann::json& match : *list) {
                 takeMatch(match);
             }
         });
}

// A null id means the open match, by way of find.
void NetworkMatchService::refreshMatchData(const char* matchId) {
    const Entry* entry = find(matchId);
    if (entry == nullptr) {
        return;
    }
    // The id is copied because the entry may be erased before the answer arrives.
    const std::string id = entry->server.id;
    call("GET", matchPath(id), "", [this, id](const Answer& answer) {
        if (answer.status == 404) {
            // The id does not go into removed_ here, so a later push of the match can still bring
            // it back. youDelete is the one that shuts it out.
            forget(id);
        } else if (!succeeded(answer)) {
            failRequest("the match", answer);
        } else {
            takeMatchJson(answer.body);
        }
    });
}

bool NetworkMatchService::takeMatchJson(const std::string& json, std::string* id) {
    const nlohmann::json value = parsed(json);
    // The link call wraps its match with the code and the link.
    if (value.is_object() && value.contains("match") && value.contains("link")) {
        return takeMatch(value["match"], id);
    }
    return takeMatch(value, id);
}

// The result says whether the match could be read, not whether it changed anything: older news and
// removed matches also give true, and `id` is set for them.
bool NetworkMatchService::takeMatch(const nlohmann::json& value, std::string* id) {
    std::string problem;
    const std::optional<OnlineMatch> match = OnlineMatch::fromJson(value, problem);
    if (!match) {
        engine::log("online: a match from the server is unreadable (%s); ignored", problem.c_str());
        return false;
    }
    if (id != nullptr) {
        *id = match->id;
    }
    applyServerMatch(*match);
    return true;
}

void NetworkMatchService::applyServerMatch(const OnlineMatch& incoming) {
    const std::string id = incoming.id;
    if (removed_.contains(id)) {
        return;
    }
    // The highest number seen over all matches, and it never goes down. It becomes the `since` of
    // the next hello, while the test below compares within one match.
    lastSeq_ = std::max(lastSeq_, incoming.seq);
    auto it = entries_.find(id);
    // Answers and pushes can overtake each other. With 12 in the copy, 11 is dropped, while
    // another 12 is applied again and announced only if the shown match changes.
    if (it != entries_.end() && incoming.seq < it->second.server.seq) {
        return;  // older news than what the copy holds
    }
    // Taken before entries_[id], which creates an entry for a new match and would make it look
    // known.
    std::optional<OnlineMatch> before;
    if (it != entries_.end()) {
        before = it->second.shown;
    }
    Entry& entry = entries_[id];
    entry.server = incoming;
    // `server` stays exactly as received and `shown` is built anew from it every time. The call
    // also takes finished or unfit moves out of queue_.
    entry.shown = withQueuedMoves(incoming);
    if (!before || entry.shown.looksDifferentFrom(*before)) {
        tell([id](MatchServiceListener& l) { l.matchUpdated(id); });
    }
    // A win that the board does not explain: the opponent gave up.
    if (before && !GameCenter::outcomeHasEnded(before->outcome) &&
        entry.shown.outcome == GameCenter::outcome_you_won &&
        !reversi::isRecordFinished(entry.shown.record)) {
        tell([id](MatchServiceListener& l) { l.opponentQuit(id); });
    }
}

// The server's match with the queued moves that it does not have yet on top. Queued moves it
// has are done with; one that differs from its byte under that number means the server's
// board is another, and every queued move of the match goes.
OnlineMatch NetworkMatchService::withQueuedMoves(const OnlineMatch& server) {
    OnlineMatch shown = server;
    bool conflict = false;
    for (const QueuedMove& queued : queue_) {
        // `number` is the zero-based place of the move in the record. With 10 bytes from the
        // server, queued move 9 is compared with byte 9, while move 10 is still unknown to the
        // server and cannot conflict.
        if (queued.matchId == server.id && queued.number < server.record.size() &&
            server.record[queued.number] != queued.move) {
            conflict = true;
        }
    }
    if (conflict) {
        engine::log("online: the server holds other moves in match %s; its board wins",
                    server.id.c_str());
        dropQueuedMoves(server.id);
        return shown;
    }
    // This can also take out the move that is in flight, when a push shows it before its own
    // answer comes. onMoveAnswer allows for that by comparing serials.
    std::erase_if(queue_, [&](const QueuedMove& queued) {
        return queued.matchId == server.id && queued.number < server.record.size();
    });
    bool appended = false;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->matchId != server.id || it->number < shown.record.size()) {
            ++it;
            continue;
        }
        const std::string longer = shown.record + it->move;
        // A move fits only directly at the end of the record. After 10 bytes, move 10 fits and
        // makes the record 11 long; a move 12 would then leave a gap and is dropped, as is one
        // that breaks the rules or comes after the match has ended.
        if (server.ended || it->number != shown.record.size() || reversi::findRecordFault(longer)) {
            engine::log("online: a queued move no longer fits match %s; dropped",
                        server.id.c_str());
            it = queue_.erase(it);
            continue;
        }
        shown.record = longer;
        appended = true;
        ++it;
    }
    if (appended) {
        // Until the server has taken the move, nobody is asked for another: whose turn comes next
        // is for its answer to say.
        shown.yourTurn = false;
        // When the queued move ends the game, the result is counted from the board at once, so the
        // player sees it without waiting for the server, even offline.
        if (reversi::isRecordFinished(shown.record)) {
            shown.ended = true;
            shown.outcome = finishedOutcome(shown);
        }
    }
    return shown;
}

// `matchId` must be the caller's own copy. A reference to openId_ would be empty by the time the
// event is made, since openId_ is cleared on the way.
void NetworkMatchService::forget(const std::string& matchId) {
    dropQueuedMoves(matchId);
    // For an id without an entry the listener hears nothing, so forgetting a match twice announces
    // its removal once.
    if (entries_.erase(matchId) == 0) {
        return;
    }
    if (openId_ == matchId) {
        openId_.clear();
    }
    tell([matchId](MatchServiceListener& l) { l.matchRemoved(matchId); });
}

// --- Moves of the open match ----------------------------------------------------------------

void NetworkMatchService::addReversiTurn(char move) {
    playOpenMatch(move);
}
void NetworkMatchService::youWin(char move) {
    playOpenMatch(move);
}
void NetworkMatchService::youLose(char move) {
    playOpenMatch(move);
}
void NetworkMatchService::youTied(char move) {
    playOpenMatch(move);
}

// The game's own claim of a result travels with the last move; the server decides the result,
// so only the move counts. A claim after a game that no side can go on with carries no move.
void NetworkMatchService::playOpenMatch(char move) {
    auto it = entries_.find(openId_);
    if (it == entries_.end()) {
        engine::log("online: a move without an open match; ignored");
        return;
    }
    Entry& entry = it->second;
    // Tested before the turn so that a bare claim of a result after the last move ends quietly and
    // is not logged as a move that is not allowed.
    if (reversi::isRecordFinished(entry.shown.record)) {
        return;
    }
    if (entry.shown.ended || !entry.shown.yourTurn ||
        reversi::findRecordFault(entry.shown.record + move)) {
        engine::log("online: a move the match %s does not allow now; ignored", openId_.c_str());
        return;
    }
    // The number is the length of the record before the move: with 10 bytes shown, the move gets
    // number 10. The serial is there to tell this queue item from another with the same match and
    // number.
    queue_.push_back(QueuedMove{nextSerial_++, openId_, entry.shown.record.size(), move});
    // Must follow the push, since the shown match is rebuilt from the server's copy and the queue.
    entry.shown = withQueuedMoves(entry.server);
    const std::string id = openId_;
    tell([id](MatchServiceListener& l) { l.matchUpdated(id); });
    sendNextMove();
}

void NetworkMatchService::sendNextMove() {
    if (moveInFlight_ || queue_.empty()) {
        return;
    }
    // A copy is sent and the move stays at the front of the queue until it is answered, so the
    // shown board keeps it meanwhile and a failed request loses nothing.
    const QueuedMove sent = queue_.front();
    moveInFlight_ = true;
    // Where char is signed, a byte above 127 would go out as a negative number, 200 as -56; the
    // cast keeps it between 0 and 255.
    const nlohmann::json body{{"number", sent.number},
                              {"move", static_cast<unsigned char>(sent.move)}};
    call("POST", matchPath(sent.matchId, "moves"), body.dump(),
         [this, sent](const Answer& answer) { onMoveAnswer(sent, answer); });
}

void NetworkMatchService::onMoveAnswer(const QueuedMove& sent, const Answer& answer) {
    // Cleared for every kind of answer, before any return, because sendNextMove sends nothing
    // while it is set.
    moveInFlight_ = false;
    if (answer.status == 0 || answer.status == 429 || answer.status == 503) {
        // Kept with its number; sent again when the server is back, or after a pause when
        // the updates socket never went away.
        engine::log("online: a move of match %s waits for the server", sent.matchId.c_str());
        // Without a connection no timer is needed: the next welcome calls sendNextMove. While
        // connected_ is true, reconnectDelay_ is the first delay, as the welcome reset it.
        if (connected_) {
            std::weak_ptr<EngineThreadInbox> inbox = inbox_;
            transport_->after(reconnectDelay_, [inbox, this] {
                if (auto open = inbox.lock()) {
                    open->post([this] {
                        // If the socket was lost during the pause, the move is left for the
                        // welcome to send.
                        if (connected_) {
                            sendNextMove();
                        }
                    });
                }
            });
        }
        return;
    }
    // A push may already have taken the sent move off the queue. If serial 5 was sent and 6 is now
    // in front, popping would lose a move that was never sent.
    const auto stillQueued = [&] {
        return !queue_.empty() && queue_.front().serial == sent.serial;
    };
    if (succeeded(answer)) {
        if (stillQueued()) {
            queue_.pop_front();
        }
        takeMatchJson(answer.body);
    } else {
        // The server will not take it (another move under this number, an illegal move, an
        // ended match): its match replaces ours.
        engine::log("online: the server refused a move of match %s: %d %s", sent.matchId.c_str(),
                    answer.status, errorCode(answer).c_str());
        dropQueuedMoves(sent.matchId);
        if (auto it = entries_.find(sent.matchId); it != entries_.end()) {
            it->second.server.seq = -1;  // whatever the server says now is newer
            // Takes the refused move off the board at once, without waiting for the refresh below.
            it->second.shown = it->second.server;
            const std::string id = sent.matchId;
            tell([id](MatchServiceListener& l) { l.matchUpdated(id); });
            tell([](MatchServiceListener& l) { l.requestFailed(MatchServiceReasons::failed); });
            refreshMatchData(id.c_str());
        }
    }
    // Reached after a success and after a refusal, so a refused move in one match does not hold up
    // the moves of others.
    sendNextMove();
}

// Leaves the entry's `shown` as it is, so the caller must rebuild it or erase the entry, or the
// board keeps moves that are no longer queued.
void NetworkMatchService::dropQueuedMoves(const std::string& matchId) {
    std::erase_if(queue_, [&](const QueuedMove& queued) { return queued.matchId == matchId; });
}

// --- Other commands -------------------------------------------------------------------------

void NetworkMatchService::joinMatch() {
    tell([](MatchServiceListener& l) { l.newGameChoicesRequested(); });
}

void NetworkMatchService::inviteByName(const std::string& displayName) {
    call("POST", std::string(matchesPath) + "/invite", nlohmann::json{{"name", displayName}}.dump(),
         [this](const Answer& answer) {
             // Handled here because reasonFor has no case for 404 and would give just the general
             // failure.
             if (answer.status == 404) {
                 tell([](MatchServiceListener& l) {
                     l.requestFailed(MatchServiceReasons::noSuchPlayer);
                 });
             } else if (!succeeded(answer)) {
                 failRequest("the invitation", answer);
             } else {
                 takeMatchJson(answer.body);
             }
         });
}

void NetworkMatchService::createInvitationLink() {
    call("POST", std::string(matchesPath) + "/link", "", [this](const Answer& answer) {
        if (!succeeded(answer)) {
            failRequest("the invitation link", answer);
            return;
        }
        const nlohmann::json reply = parsed(answer.body);
        const auto link = reply.is_object() ? reply.find("link") : reply.end();
        // takeMatchJson stands last on purpose: the tests run from left to right, so the match
        // enters the copy only if its link is usable.
        if (link == reply.end() || !link->is_string() ||
            !invitationCodeFrom(link->get<std::string>()) || !takeMatchJson(answer.body)) {
            engine::log("online: the invitation link from the server is unreadable");
            return;
        }
        // The server's link has no address in front, so the transport's is added to give something
        // that can be passed on.
        const std::string whole = transport_->serverAddress() + link->get<std::string>();
        tell([whole](MatchServiceListener& l) { l.invitationLinkReady(whole); });
    });
}

void NetworkMatchService::acceptInvitationCode(const std::string& codeOrLink) {
    // Takes a bare code or a whole link. Text without a code is turned down here without a
    // request, and only the extracted code goes into the path.
    const std::optional<std::string> code = invitationCodeFrom(codeOrLink);
    if (!code) {
        tell([](MatchServiceListener& l) { l.requestFailed(MatchServiceReasons::badCode); });
        return;
    }
    call("POST", "/api/v1/invitations/" + *code + "/accept", "", [this](const Answer& answer) {
        if (answer.status == 404) {
            engine::log("online: no open invitation has that code");
            tell([](MatchServiceListener& l) { l.requestFailed(MatchServiceReasons::badCode); });
        } else if (!succeeded(answer)) {
            failRequest("the invitation code", answer);
        } else {
            takeMatchJson(answer.body);
        }
    });
}

// The new match reaches the listener as an update and is not opened, unlike the one from
// revengeGame.
void NetworkMatchService::quickMatch() {
    callForMatch("POST", std::string(matchesPath) + "/quick", "");
}

// As with declining and quitting, a null id means the open match and an unknown id does nothing.
// The copy changes when the server's answer arrives, not before.
void NetworkMatchService::acceptInvitation(const char* matchId) {
    if (const Entry* entry = find(matchId)) {
        callForMatch("POST", matchPath(entry->server.id, "accept"), "");
    }
}

void NetworkMatchService::declineInvitation(const char* matchId) {
    if (const Entry* entry = find(matchId)) {
        callForMatch("POST", matchPath(entry->server.id, "decline"), "");
    }
}

void NetworkMatchService::youQuit(const char* matchId) {
    if (const Entry* entry = find(matchId)) {
        callForMatch("POST", matchPath(entry->server.id, "quit"), "");
    }
}

void NetworkMatchService::youDelete(const char* matchId) {
    const Entry* entry = find(matchId);
    if (entry == nullptr) {
        return;
    }
    const std::string id = entry->server.id;
    call("POST", matchPath(id, "remove"), "", [this, id](const Answer& answer) {
        // A 404 means that the server does not have the match any more, which is what was wanted,
        // so it counts as success. After other failures the match stays in the copy.
        if (!succeeded(answer) && answer.status != 404) {
            failRequest("removing the match", answer);
            return;
        }
        // Later pushes of it (the remove itself is one) do not bring it back.
        removed_.insert(id);
        forget(id);
    });
}

void NetworkMatchService::revengeGame() {
    const Entry* entry = find(nullptr);
    if (entry == nullptr) {
        return;
    }
    // openMatch can find the new match because callForMatch puts it into the copy before it runs
    // the callback.
    callForMatch("POST", matchPath(entry->server.id, "rematch"), "",
                 [this](const std::string& id) { openMatch(id.c_str()); });
}

void NetworkMatchService::endReversiGame() {
    // Closes the match on this side only. Its entry stays, and moves still queued for it are sent
    // as before.
    openId_.clear();
}

// --- Queries --------------------------------------------------------------------------------

const NetworkMatchService::Entry* NetworkMatchService::find(const char* matchId) const {
    const auto it = entries_.find(matchId != nullptr ? std::string(matchId) : openId_);
    return it != entries_.end() ? &it->second : nullptr;
}

std::string NetworkMatchService::matchPath(const std::string& matchId, const char* action) const {
    // Ids in the copy passed OnlineMatch::isSafeId, so they are plain path segments.
    std::string path = std::string(matchesPath) + "/" + matchId;
    if (action != nullptr) {
        path += "/";
        path += action;
    }
    return path;
}

// The record includes moves that the server has not confirmed. No value means no such match, while
// an empty string is a match without moves.
std::optional<std::string> NetworkMatchService::getMatchData(const char* matchId) {
    const Entry* entry = find(matchId);
    return entry != nullptr ? std::optional(entry->shown.record) : std::nullopt;
}

bool NetworkMatchService::isYourTurn(const char* matchId) {
    const Entry* entry = find(matchId);
    return entry != nullptr && entry->shown.yourTurn;
}

int NetworkMatchService::getYourOutcomeStatus(const char* matchId) {
    const Entry* entry = find(matchId);
    return entry != nullptr ? entry->shown.outcome : GameCenter::outcome_no_match;
}

bool NetworkMatchService::firstMatchEarlierSecond(const char* firstId, const char* secondId) {
    const Entry* first = find(firstId);
    const Entry* second = find(secondId);
    // A known match comes before an unknown one, and two unknown ones give false both ways. Equal
    // creation times fall back to the id, so the order is the same on every call, as sorting
    // needs.
    if (first == nullptr || second == nullptr) {
        return first != nullptr;
    }
    if (first->server.created != second->server.created) {
        return first->server.created < second->server.created;
    }
    return first->server.id < second->server.id;
}

int NetworkMatchService::openMatch(const char* matchId) {
    // Unlike in most queries, null is not the open match here; it gives 0, like an unknown id.
    const Entry* entry = matchId != nullptr ? find(matchId) : nullptr;
    if (entry == nullptr) {
        return 0;
    }
    // Set at once, so queries about the open match already answer for this one before the listener
    // hears matchOpened.
    openId_ = entry->server.id;
    const std::string id = openId_;
    tell([this, id](MatchServiceListener& l) {
        // The record as it stands when the listener hears it.
        if (const Entry* now = find(id.c_str())) {
            l.matchOpened(id, now->shown.record);
        }
    });
    return 1;
}

bool NetworkMatchService::isGameEnded() {
    const Entry* entry = find(nullptr);
    return entry != nullptr && entry->shown.ended;
}

std::string NetworkMatchService::getMyName() {
    return playerName_;
}

std::string NetworkMatchService::getEnemyName() {
    const Entry* entry = find(nullptr);
    // A match can be without an opponent, and then a placeholder name in the player's language is
    // shown. getEnemyNameForMatch gives an empty string in that case and does not take null for
    // the open match.
    if (entry == nullptr || !entry->shown.opponent) {
        return Localization::getString("ANON_NAME");
    }
    return entry->shown.opponent->name;
}

std::string NetworkMatchService::getEnemyNameForMatch(const char* matchId) {
    const Entry* entry = matchId != nullptr ? find(matchId) : nullptr;
    return entry != nullptr && entry->shown.opponent ? entry->shown.opponent->name : "";
}

// When the open match last changed, in the player's local time.
std::string NetworkMatchService::MakeDateTimeString() {
    const Entry* entry = find(nullptr);
    if (entry == nullptr) {
        return "";
    }
    // `updated` is in milliseconds and time_t counts seconds: 90500 becomes 90, the rest being cut
    // off.
    const std::time_t seconds = static_cast<std::time_t>(entry->shown.updated / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

int NetworkMatchService::getMatchesCount() {
    return static_cast<int>(entries_.size());
}

// Matches waiting for the player: a move to make or an invitation to answer.
int NetworkMatchService::getIconBadgerNumber() {
    // A match that meets both conditions counts once. Two matches with a move to make and one
    // invitation give 3.
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& it) {
        return it.second.shown.yourTurn ||
               it.second.shown.outcome == GameCenter::outcome_invitation_received;
    }));
}

NetworkMatchService::Snapshot NetworkMatchService::snapshot() const {
    Snapshot snapshot;
    snapshot.connected = connected_;
    snapshot.playerName = playerName_;
    snapshot.queuedMoves = static_cast<int>(queue_.size());
    // Pointers are enough here, since entries_ does not change before they are used. The order is
    // that of firstMatchEarlierSecond: by creation time, then by id.
    std::vector<const Entry*> ordered;
    for (const auto& [id, entry] : entries_) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) {
        return a->server.created != b->server.created ? a->server.created < b->server.created
                                                      : a->server.id < b->server.id;
    });
    for (const Entry* entry : ordered) {
        snapshot.matches.push_back({entry->shown.id, entry->shown.outcome, entry->shown.yourTurn,
                                    static_cast<int>(entry->shown.record.size())});
    }
    return snapshot;
}
