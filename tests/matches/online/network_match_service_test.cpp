/*
 * Drives a NetworkMatchService through a ScriptedTransport that stands in for the server, and
 * checks both what the service sends and what it tells its listener. A test calls the service,
 * finds the request waiting in the transport, answers it or pushes a socket message, pumps the
 * events and then reads what the listener heard. The service keeps a local copy of the matches
 * plus a queue of moves the server has not confirmed, and most of the cases are about how those
 * two stay in step with answers, pushes and lost connections. Pumping comes before reading,
 * because the listener's events are delivered by the pump.
 */
#include "scenes/matches/online/NetworkMatchService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/storage/MemorySettingsStore.h"
#include "scenes/matches/GameCenter.h"
#include "scenes/matches/MatchServiceListener.h"
#include "scenes/matches/MatchServiceReasons.h"
#include "tests/matches/online/ScriptedTransport.h"

namespace {

using nlohmann::json;

constexpr const char* token = "tok_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
// Shared by the answers, the request counts and lastMoveBody, which tells move requests from
// others by this path alone.
constexpr const char* movesOfM1 = "/api/v1/matches/m1/moves";

// Turns each callback into one line of text, the event's name and then its argument, so a test can
// compare the whole sequence at once. An extra, missing or misplaced event then fails the
// comparison just as a wrong argument does.
class RecordingListener : public MatchServiceListener {
  public:
    void playerNeeded() override { heard.push_back("playerNeeded"); }
    void playerRegistered(const std::string& name) override {
        heard.push_back("playerRegistered " + name);
    }
    void registrationFailed(const std::string& reason) override {
        heard.push_back("registrationFailed " + reason);
    }
    void newGameChoicesRequested() override { heard.push_back("newGameChoicesRequested"); }
    void matchUpdated(const std::string& id) override { heard.push_back("matchUpdated " + id); }
    void matchRemoved(const std::string& id) override { heard.push_back("matchRemoved " + id); }
    void matchesLoaded() override { heard.push_back("matchesLoaded"); }
    void matchOpened(const std::string& id, const std::string& record) override {
        // The record is raw bytes, so its length is noted instead of its content: a game of the
        // moves 0x54 and 0x53 is heard as "matchOpened m1 2".
        heard.push_back("matchOpened " + id + " " + std::to_string(record.size()));
    }
    void opponentQuit(const std::string& id) override { heard.push_back("opponentQuit " + id); }
    void invitationLinkReady(const std::string& link) override {
        heard.push_back("invitationLinkReady " + link);
    }
    void requestFailed(const std::string& reason) override {
        heard.push_back("requestFailed " + reason);
    }
    void connectionChanged(bool connected) override {
        heard.push_back(connected ? "connected" : "disconnected");
    }

    // For cases where other events may come along with the wanted one; where the exact sequence
    // matters, the tests compare take() instead.
    bool has(const std::string& event) const {
        return std::find(heard.begin(), heard.end(), event) != heard.end();
    }
    // Hands over the events and leaves the list empty, so each expectation covers just what was
    // heard since the previous call.
    std::vector<std::string> take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
};

// A MATCH as the server writes it.
json match(const std::string& id, int seq, const std::string& recordHex, bool yourTurn,
           int outcome = 0) {
    // Two hex digits make one move, so "5453" gives a moveCount of 2. The times are derived from
    // seq, which makes a match with a higher seq also the later one: seq 7 is created at 1007, seq
    // 8 at 1008. The ended flag follows from the outcome so the two cannot contradict each other.
    return {{"id", id},
            {"seq", seq},
            {"created", 1000 + seq},
            {"updated", 2000 + seq},
            {"opponent", {{"id", "p2"}, {"name", "Bob"}}},
            {"record", recordHex},
            {"moveCount", recordHex.size() / 2},
            {"youMoveFirst", true},
            {"yourTurn", yourTurn},
            {"outcome", outcome},
            {"ended", GameCenter::outcomeHasEnded(outcome)}};
}

// Wraps a match in the message the socket carries and returns it as text, so the service has to
// parse it as it would a real one.
std::string pushOf(const json& m) {
    return json{{"type", "match"}, {"match", m}}.dump();
}

// Sets up one service with a scripted transport, a settings store in memory and a recording
// listener. A test calls start first, since the service and the transport pointer are null until
// then.
class NetworkMatchServiceTest : public ::testing::Test {
  protected:
    // The recorded log outlives a single test, so it is emptied here; otherwise lines from an
    // earlier test could satisfy or break a check on the log.
    void SetUp() override { engine::takeRecordedLog(); }

    // A service whose player is registered; `connect` opens the socket and says hello.
    void start(bool withPlayer = true, bool connect = true) {
        // The token and name must be in the store before the service starts, because it takes a
        // stored player from there. Without them it reports playerNeeded and opens no socket.
        if (withPlayer) {
            settings.setStringForKey(NetworkMatchService::tokenKey, token);
            settings.setStringForKey(NetworkMatchService::playerNameKey, "Ann");
        }
        // The service takes ownership of the transport and the fixture keeps a bare pointer to
        // steer it. That pointer is valid just as long as the service lives.
        auto owned = std::make_unique<ScriptedTransport>();
        transport = owned.get();
        service = std::make_unique<NetworkMatchService>(std::move(owned), settings);
        // The listener is set before init, so that what init reports, such as playerNeeded, is
        // recorded.
        service->setListener(&listener);
        service->init();
        pump();
        if (withPlayer && connect) {
            welcome();
            // The first list of matches is asked for from 0 and answered as empty, so no request
            // from the start is left to be mistaken for one a test causes. A failed assertion here
            // leaves start but not the test that called it.
            ASSERT_TRUE(transport->answer("GET", "/api/v1/matches?since=0", 200,
                                          R"({"matches": [], "seq": 0})"));
            pump();
            listener.take();
        }
    }

    // The order is that of the real exchange: the socket opens, the pump lets the service send its
    // hello, and the server's welcome follows. Pushing the welcome before the first pump would
    // answer a hello that was not yet sent.
    void welcome() {
        transport->serverAcceptsSocket();
        pump();
        transport->push(R"({"type":"welcome","player":{"id":"p1","name":"Ann"},"seq":0})");
        pump();
    }

    void pump() { service->pumpEvents(); }

    // Match m1 in the copy and open, the local player to move first on an empty board.
    void openRunningMatch() {
        // The seq of 5 matters to the callers: their later states use 6 to count as newer, and a
        // reconnect is expected to ask for news since 5.
        transport->push(pushOf(match("m1", 5, "", true)));
        pump();
        ASSERT_EQ(service->openMatch("m1"), 1);
        pump();
        listener.take();
    }

    // Searches from the newest request backwards, so a repeated move yields its latest copy. If no
    // move was sent the result is a null JSON value, which makes the caller's comparison fail
    // instead of crashing.
    json lastMoveBody() {
        for (auto it = transport->requests.rbegin(); it != transport->requests.rend(); ++it) {
            if (it->path == movesOfM1) {
                return json::parse(it->body);
            }
        }
        return {};
    }

    // Members are destroyed in reverse order, so the service declared last goes before the
    // listener and the store it was given.
    engine::MemorySettingsStore settings;
    RecordingListener listener;
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<NetworkMatchService> service;
};

// Follows a new player from the prompt to the hello. The token arrives with the 201 answer, is
// stored, and is then used for the list request and the socket. The socket's path must not contain
// it; it travels in the hello message, once the server has accepted the socket.
TEST_F(NetworkMatchServiceTest, RegistrationStoresTheTokenAndConnectsWithItInTheHelloOnly) {
    start(false);
    EXPECT_EQ(listener.take(), std::vector<std::string>{"playerNeeded"});
    EXPECT_FALSE(service->hasPlayer());
    EXPECT_EQ(transport->socketsOpened, 0);

    service->registerPlayer("Ann");
    ASSERT_NE(transport->waiting("POST", "/api/v1/players"), nullptr);
    EXPECT_EQ(json::parse(transport->waiting("POST", "/api/v1/players")->body),
              json({{"name", "Ann"}}));
    transport->answer("POST", "/api/v1/players", 201,
                      json{{"player", {{"id", "p1"}, {"name", "Ann"}}}, {"token", token}}.dump());
    pump();

    EXPECT_TRUE(listener.has("playerRegistered Ann"));
    EXPECT_TRUE(service->hasPlayer());
    EXPECT_EQ(settings.getStringForKey(NetworkMatchService::tokenKey), token);
    EXPECT_EQ(service->getMyName(), "Ann");
    EXPECT_EQ(transport->socketPath, "/api/v1/updates");
    EXPECT_EQ(transport->waiting("GET", "/api/v1/matches?since=0")->token, token);

    transport->serverAcceptsSocket();
    pump();
    ASSERT_EQ(transport->sentOnSocket.size(), 1u);
    EXPECT_EQ(json::parse(transport->sentOnSocket[0]),
              json({{"type", "hello"}, {"token", token}, {"since", 0}}));
    // SetUp emptied the log, so these lines cover the whole test, registration included, and none
    // of them may contain the token.
    for (const std::string& line : engine::takeRecordedLog()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

// One answer to a registration and the reason the listener should hear for it. A status of 0
// stands for no answer at all.
struct RefusedRegistration {
    const char* name;
    int status;
    const char* body;
    const char* reason;
};

class RegistrationRefusedTest : public NetworkMatchServiceTest,
                                public ::testing::WithParamInterface<RefusedRegistration> {};

// A refusal must leave no trace: one event, no player, an empty token in the store and no socket.
// A half-stored registration would make the next start treat the player as registered.
TEST_P(RegistrationRefusedTest, TellsTheReasonAndStoresNoToken) {
    start(false);
    listener.take();
    service->registerPlayer("Ann");
    transport->answer("POST", "/api/v1/players", GetParam().status, GetParam().body);
    pump();
    EXPECT_EQ(listener.take(),
              std::vector<std::string>{std::string("registrationFailed ") + GetParam().reason});
    EXPECT_FALSE(service->hasPlayer());
    EXPECT_EQ(settings.getStringForKey(NetworkMatchService::tokenKey), "");
    EXPECT_EQ(transport->socketsOpened, 0);
}

// The first two cases are told apart by the error code in the body. The last three have a success
// status but no usable token, and must still count as failed: it is absent, it contains a line
// break that would end a header line early, or the body is not JSON. The names become part of the
// test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, RegistrationRefusedTest,
    ::testing::Values(
        RefusedRegistration{"NameTaken", 409, R"({"error":"name_taken","message":"Taken."})",
                            MatchServiceReasons::nameTaken},
        RefusedRegistration{"BadName", 400, R"({"error":"bad_name","message":"Bad."})",
                            MatchServiceReasons::badName},
        RefusedRegistration{"NoServer", 0, "", MatchServiceReasons::noConnection},
        RefusedRegistration{"TokenMissing", 201, R"({"player":{"id":"p1","name":"Ann"}})",
                            MatchServiceReasons::failed},
        RefusedRegistration{"TokenWithAHeaderBreak", 201,
                            R"({"player":{"id":"p1","name":"Ann"},"token":"a\r\nX-Evil: 1"})",
                            MatchServiceReasons::failed},
        RefusedRegistration{"NotJson", 201, "<html>", MatchServiceReasons::failed}),
    [](const auto& param) { return std::string(param.param.name); });

// Uses two matches that differ in every query: m1 with two moves and the local player to move, m2
// a received invitation with an empty record.
TEST_F(NetworkMatchServiceTest, PushedMatchesAnswerTheQueriesAndOlderNewsIsIgnored) {
    start();
    transport->push(pushOf(match("m1", 7, "5453", true)));
    transport->push(pushOf(match("m2", 8, "", false, GameCenter::outcome_invitation_received)));
    pump();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"matchUpdated m1", "matchUpdated m2"}));
    EXPECT_EQ(service->getMatchData("m1"), std::string("\x54\x53"));
    EXPECT_TRUE(service->isYourTurn("m1"));
    EXPECT_EQ(service->getYourOutcomeStatus("m2"), GameCenter::outcome_invitation_received);
    // An id the service does not hold gets a value of its own and no error. For the record that is
    // nullopt, which differs from the empty string of a held match without moves.
    EXPECT_EQ(service->getYourOutcomeStatus("zz"), GameCenter::outcome_no_match);
    EXPECT_EQ(service->getMatchData("zz"), std::nullopt);
    EXPECT_TRUE(service->firstMatchEarlierSecond("m1", "m2"));
    EXPECT_FALSE(service->firstMatchEarlierSecond("m2", "m1"));
    // m1 waits for a move and m2 for a reply to its invitation; both count, although it is not the
    // player's turn in m2.
    EXPECT_EQ(service->getIconBadgerNumber(), 2);

    // A late copy of an older state changes nothing; a newer one with the same look is quiet.
    transport->push(pushOf(match("m1", 6, "54", false)));
    transport->push(pushOf(match("m1", 9, "5453", true)));
    pump();
    EXPECT_TRUE(listener.take().empty());
    EXPECT_EQ(service->getMatchData("m1"), std::string("\x54\x53"));

    // openMatch returns 1 at once, while matchOpened is heard after the next pump. From here a
    // null id stands for the open match.
    ASSERT_EQ(service->openMatch("m1"), 1);
    EXPECT_EQ(service->getEnemyName(), "Bob");
    EXPECT_EQ(service->getEnemyNameForMatch("m2"), "Bob");
    EXPECT_EQ(service->getEnemyNameForMatch("zz"), "");
    EXPECT_EQ(service->getMatchData(nullptr), std::string("\x54\x53"));
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"matchOpened m1 2"});
}

// The move goes into the local copy first and the server is told afterwards. Its number is its
// index in the record, so the first move of an empty board is number 0.
TEST_F(NetworkMatchServiceTest, AMoveShowsAtOnceAndIsSentWithItsNumber) {
    start();
    openRunningMatch();

    service->addReversiTurn('\x54');
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"matchUpdated m1"});
    EXPECT_EQ(service->getMatchData(nullptr), std::string("\x54"));
    EXPECT_FALSE(service->isYourTurn(nullptr));
    EXPECT_EQ(lastMoveBody(), json({{"number", 0}, {"move", 0x54}}));
    // The move stays queued until an answer confirms it, so that it can be sent again if the
    // connection is lost meanwhile.
    EXPECT_EQ(service->snapshot().queuedMoves, 1);

    transport->answer("POST", movesOfM1, 200, match("m1", 6, "54", false).dump());
    pump();
    EXPECT_EQ(service->snapshot().queuedMoves, 0);
    EXPECT_TRUE(listener.take().empty());  // the server's match looks as ours did

    // Not the player's turn, and moves the rules refuse, go nowhere.
    service->addReversiTurn('\x53');
    // The count is still 1, from 0x54: the turn has passed to the opponent, so 0x53 causes no
    // request.
    EXPECT_EQ(transport->count("POST", movesOfM1), 1);
}

// Refused bytes must neither reach the server nor stay in the local record. That the last byte is
// still sent as number 0 shows that the two before it took up no place.
TEST_F(NetworkMatchServiceTest, OnlyMovesTheRulesAllowAreSent) {
    start();
    openRunningMatch();
    service->addReversiTurn('\x00');  // names no cell
    service->addReversiTurn('\x77');  // a corner that turns nothing
    EXPECT_EQ(transport->count("POST", movesOfM1), 0);
    EXPECT_EQ(service->getMatchData(nullptr), std::string());
    // As the first byte, 0x09 is the first mover taking white: the opponent opens.
    service->addReversiTurn('\x09');
    EXPECT_EQ(lastMoveBody(), json({{"number", 0}, {"move", 9}}));
}

// Loses the connection between a move and its answer and follows the move through two reconnects.
// The rules are that the board keeps the move, the move is not sent again before the welcome, and
// each failed attempt lengthens the pause.
TEST_F(NetworkMatchServiceTest, AMoveLostWithTheConnectionIsSentOnceMoreWithTheSameNumber) {
    start();
    openRunningMatch();
    service->addReversiTurn('\x54');
    pump();
    listener.take();
    ASSERT_EQ(transport->count("POST", movesOfM1), 1);

    // The server goes away: the move's answer never comes, the socket closes.
    transport->answer("POST", movesOfM1, 0, "");
    transport->dropSocket();
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"disconnected"});
    EXPECT_EQ(service->getMatchData(nullptr), std::string("\x54"));  // still on the board
    ASSERT_EQ(transport->pauses.back(), 1.0);

    // The first attempt fails too: the pause doubles, and the move waits for the socket.
    transport->fireTimers();
    pump();
    EXPECT_EQ(transport->socketsOpened, 2);
    transport->dropSocket();
    pump();
    EXPECT_EQ(transport->pauses.back(), 2.0);
    // The listener was already told of the loss, so a failed attempt to reconnect is not reported
    // as another one.
    EXPECT_TRUE(listener.take().empty());
    EXPECT_EQ(transport->count("POST", movesOfM1), 1);

    transport->fireTimers();
    pump();
    transport->serverAcceptsSocket();
    pump();
    // The hello names the highest seq held, 5 from m1, so the server can tell what the service has
    // missed.
    EXPECT_EQ(json::parse(transport->sentOnSocket.back())["since"], 5);
    transport->push(R"({"type":"welcome","player":{"id":"p1","name":"Ann"},"seq":5})");
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"connected"});
    // After the welcome the service also asks for the list from 5 on, to catch up on what changed
    // while it was away.
    EXPECT_NE(transport->waiting("GET", "/api/v1/matches?since=5"), nullptr);
    ASSERT_EQ(transport->count("POST", movesOfM1), 2);
    // The repeat is number 0 again and not 1, because the record the server has confirmed is still
    // empty. A new number would make it a different move.
    EXPECT_EQ(lastMoveBody(), json({{"number", 0}, {"move", 0x54}}));

    transport->answer("POST", movesOfM1, 200, match("m1", 6, "54", false).dump());
    pump();
    EXPECT_EQ(service->snapshot().queuedMoves, 0);
    // Confirmation empties the queue, so the move is not sent a third time.
    EXPECT_EQ(transport->count("POST", movesOfM1), 2);

    // A later loss starts again from the first pause.
    transport->dropSocket();
    pump();
    EXPECT_EQ(transport->pauses.back(), 1.0);
}

// A 409 means the number is already taken by another move. The service drops its own, which
// returns the board to the empty record, reports the failure and asks for the match afresh.
TEST_F(NetworkMatchServiceTest, TheServersBoardWinsOverAConflictingQueuedMove) {
    start();
    openRunningMatch();
    service->addReversiTurn('\x54');
    transport->answer("POST", movesOfM1, 409,
                      R"({"error":"move_conflict","message":"Another move has that number."})");
    pump();
    EXPECT_TRUE(listener.has(std::string("requestFailed ") + MatchServiceReasons::failed));
    EXPECT_EQ(service->getMatchData(nullptr), std::string());
    listener.take();

    // The answer is accepted because the request for m1 is waiting, which shows the service asked
    // for it by itself. Its record, 0x23, then replaces the local one.
    ASSERT_TRUE(
        transport->answer("GET", "/api/v1/matches/m1", 200, match("m1", 6, "23", false).dump()));
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"matchUpdated m1"});
    EXPECT_EQ(service->getMatchData(nullptr), std::string("\x23"));
    EXPECT_EQ(service->snapshot().queuedMoves, 0);
}

// The same conflict, learnt from a push while the move's request is still unanswered. Number 0 is
// 0x54 in the queue but 0x23 in the pushed record, so the queued move can no longer be played and
// is dropped without waiting for the 409.
TEST_F(NetworkMatchServiceTest, APushWithAnotherByteUnderTheQueuedNumberDropsTheQueue) {
    start();
    openRunningMatch();
    service->addReversiTurn('\x54');
    transport->push(pushOf(match("m1", 6, "23", false)));
    pump();
    EXPECT_EQ(service->getMatchData(nullptr), std::string("\x23"));
    EXPECT_EQ(service->snapshot().queuedMoves, 0);
}

// No message says that the opponent quit; the service concludes it. The record is the same two
// moves before and after, which do not finish a game, yet the outcome is now a win. The update is
// reported first and the quitting after it.
TEST_F(NetworkMatchServiceTest, AWinTheBoardDoesNotExplainIsTheOpponentQuitting) {
    start();
    transport->push(pushOf(match("m1", 5, "5453", true)));
    pump();
    listener.take();
    transport->push(pushOf(match("m1", 6, "5453", false, GameCenter::outcome_you_won)));
    pump();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"matchUpdated m1", "opponentQuit m1"}));
}

// The match page may be built after the launch's answers arrived: loading the list again names
// every match it holds, changed or not, so that each gets its tile.
TEST_F(NetworkMatchServiceTest, LoadingTheListAgainNamesEveryMatchItHolds) {
    start();
    transport->push(pushOf(match("m1", 7, "5453", true)));
    pump();
    listener.take();
    const std::string list =
        json{{"matches", json::array({match("m1", 7, "5453", true)})}, {"seq", 7}}.dump();
    // The list the start asked for is long answered; only the page's own call is waiting.
    while (transport->answer("GET", "/api/v1/matches?since=0", 200, list)) {
    }
    pump();
    listener.take();
    // Asks from 0 although the copy already stands at 7, unlike the catch-up after a reconnect. m1
    // comes back unchanged and is named all the same, with matchesLoaded after it.
    service->loadMatches();
    ASSERT_TRUE(transport->answer("GET", "/api/v1/matches?since=0", 200, list));
    pump();
    pump();
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"matchUpdated m1", "matchesLoaded"}));
}

// After a removal both the answer and a push still carry the match with a newer seq, 6 over 5.
// Neither may bring it back, and the removal is reported once.
TEST_F(NetworkMatchServiceTest, RemovedMatchesStayRemoved) {
    start();
    transport->push(pushOf(match("m1", 5, "54", false, GameCenter::outcome_you_quit)));
    pump();
    listener.take();
    service->youDelete("m1");
    transport->answer("POST", "/api/v1/matches/m1/remove", 200,
                      match("m1", 6, "54", false, GameCenter::outcome_you_quit).dump());
    transport->push(pushOf(match("m1", 6, "54", false, GameCenter::outcome_you_quit)));
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{"matchRemoved m1"});
    EXPECT_EQ(service->getMatchesCount(), 0);
}

TEST_F(NetworkMatchServiceTest, TheLinkIsWholeAndCodesAreCheckedBeforeTheyGoIntoAPath) {
    start();
    service->createInvitationLink();
    json linked{{"match", match("m3", 9, "", true, GameCenter::outcome_waiting_for_opponent)},
                {"code", "ABCDEFGH23"},
                {"link", "/?invite=ABCDEFGH23"}};
    // Nobody has accepted yet, so the opponent is null. That is a legal state and must not be
    // refused like an opponent of the wrong type.
    linked["match"]["opponent"] = nullptr;
    transport->answer("POST", "/api/v1/matches/link", 201, linked.dump());
    pump();
    // The server's link is just a path with a query; the service puts the server's address in
    // front so that it can be passed on as it is.
    EXPECT_EQ(
        listener.take(),
        (std::vector<std::string>{"matchUpdated m3",
                                  "invitationLinkReady http://game.test:8080/?invite=ABCDEFGH23"}));

    // The code becomes part of a request path, where dots and slashes would lead to a different
    // one, so this input is refused with badCode.
    service->acceptInvitationCode("../players");
    pump();
    EXPECT_EQ(listener.take(), std::vector<std::string>{std::string("requestFailed ") +
                                                        MatchServiceReasons::badCode});
    // The spaces around the link are dropped, the value of invite is cut at the next &, and its
    // letters are made capitals before it goes into the path.
    service->acceptInvitationCode(" https://game.test/?invite=abcdefgh23&x=1 ");
    EXPECT_NE(transport->waiting("POST", "/api/v1/invitations/ABCDEFGH23/accept"), nullptr);
}

// ask is a plain function pointer, so the lambdas in the table must not capture anything.
struct RefusedRequest {
    const char* name;
    void (*ask)(NetworkMatchService&);
    const char* path;
    int status;
    const char* error;
    const char* reason;
};

class RequestRefusedTest : public NetworkMatchServiceTest,
                           public ::testing::WithParamInterface<RefusedRequest> {};

// The listener gets a reason from MatchServiceReasons and not the sentence in the body. A refused
// request must also leave no match behind in the copy.
TEST_P(RequestRefusedTest, TellsTheReasonTheStringTableHas) {
    start();
    GetParam().ask(*service);
    const std::string body = json{{"error", GetParam().error}, {"message", "A sentence."}}.dump();
    ASSERT_TRUE(transport->answer("POST", GetParam().path, GetParam().status, body));
    pump();
    EXPECT_EQ(listener.take(),
              std::vector<std::string>{std::string("requestFailed ") + GetParam().reason});
    EXPECT_EQ(service->getMatchesCount(), 0);
}

// The reason depends on the request as well as on the error: not_found means an unknown player
// when inviting by name but a bad code when accepting one.
INSTANTIATE_TEST_SUITE_P(
    Answers, RequestRefusedTest,
    ::testing::Values(
        RefusedRequest{"InviteNobody", [](NetworkMatchService& s) { s.inviteByName("Zed"); },
                       "/api/v1/matches/invite", 404, "not_found",
                       MatchServiceReasons::noSuchPlayer},
        RefusedRequest{"InviteOneself", [](NetworkMatchService& s) { s.inviteByName("Ann"); },
                       "/api/v1/matches/invite", 409, "own_invitation",
                       MatchServiceReasons::ownInvitation},
        RefusedRequest{"UsedCode",
                       [](NetworkMatchService& s) { s.acceptInvitationCode("ABCDEFGH23"); },
                       "/api/v1/invitations/ABCDEFGH23/accept", 404, "not_found",
                       MatchServiceReasons::badCode},
        RefusedRequest{"TooMany", [](NetworkMatchService& s) { s.quickMatch(); },
                       "/api/v1/matches/quick", 429, "rate_limited",
                       MatchServiceReasons::rateLimited},
        RefusedRequest{"Full", [](NetworkMatchService& s) { s.quickMatch(); },
                       "/api/v1/matches/quick", 503, "busy", MatchServiceReasons::busy},
        RefusedRequest{"NoServer", [](NetworkMatchService& s) { s.quickMatch(); },
                       "/api/v1/matches/quick", 0, "", MatchServiceReasons::noConnection}),
    [](const auto& param) { return std::string(param.param.name); });

// The text is a std::string because most cases build it at run time; a bare pointer into such a
// temporary would dangle.
struct UnreadableUpdate {
    const char* name;
    std::string text;
};

class UnreadableUpdateTest : public NetworkMatchServiceTest,
                             public ::testing::WithParamInterface<UnreadableUpdate> {};

TEST_P(UnreadableUpdateTest, IsLoggedAndIgnored) {
    start();
    // Gives the copy a known state at seq 5. The whole matches in the table carry seq 9, so they
    // are refused for their content and not for being old.
    transport->push(pushOf(match("m1", 5, "54", false)));
    pump();
    listener.take();
    // Drops what the good update may have logged, so the line looked for below must come from the
    // unreadable one.
    engine::takeRecordedLog();

    transport->push(GetParam().text);
    pump();
    EXPECT_TRUE(listener.take().empty());
    EXPECT_EQ(service->getMatchesCount(), 1);
    EXPECT_EQ(service->getMatchData("m1"), std::string("\x54"));
    const std::vector<std::string> log = engine::takeRecordedLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.starts_with("online: "); }));
}

// Works on its own copy of the value and replaces one member, which gives a match that is right
// except in a single place.
json withMember(json value, const char* name, json member) {
    value[name] = std::move(member);
    return value;
}

// The first three cases break the message, the others one member of a match. "5454" is valid hex
// but plays the same cell twice, and a moveCount of 1 contradicts the two moves in "5453". The
// match whose id is a path would raise the count to 2 if it were taken in.
INSTANTIATE_TEST_SUITE_P(
    Updates, UnreadableUpdateTest,
    ::testing::Values(
        UnreadableUpdate{"NotJson", "{\"type\": \"match\", "},
        UnreadableUpdate{"NoType", R"({"match": {}})"},
        UnreadableUpdate{"NoMatch", R"({"type": "match"})"},
        UnreadableUpdate{"RecordOfWrongType",
                         pushOf(withMember(match("m1", 9, "", true), "record", 5453))},
        UnreadableUpdate{"RecordNotHex", pushOf(match("m1", 9, "5z", true))},
        UnreadableUpdate{"RecordNoLegalGame", pushOf(match("m1", 9, "5454", true))},
        UnreadableUpdate{"MoveCountWrong",
                         pushOf(withMember(match("m1", 9, "5453", true), "moveCount", 1))},
        UnreadableUpdate{"IdThatIsAPath", pushOf(match("../../players", 9, "", true))},
        UnreadableUpdate{"OutcomeOutOfRange", pushOf(match("m1", 9, "54", false, 42))},
        UnreadableUpdate{"OpponentNoPlayer",
                         pushOf(withMember(match("m1", 9, "54", false), "opponent", "Bob"))}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(NetworkMatchServiceTest, AServiceGoneBeforeItsAnswersArriveTouchesNothing) {
    start();
    service->quickMatch();
    // The handler is copied out first, because the service owns the transport and destroys the
    // stored requests with it. After the reset the fixture's transport pointer must not be used
    // either.
    ScriptedTransport::AnswerHandler late = transport->requests.back().done;
    service.reset();
    late({201, match("m9", 9, "", true).dump()});  // must not reach the destroyed service
}

}  // namespace
