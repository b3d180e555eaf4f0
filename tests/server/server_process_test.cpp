/*
 * Starts the server as a separate process and talks to it over HTTP and update sockets, to check
 * what only a running program shows: pushes, survival of a kill, signals, connection and size
 * limits, static files and option errors. A test starts a ServerProcess on the fixture's temporary
 * folder, checks that it got a port and then plays through the helpers. The folder belongs to the
 * fixture and not to the process, so a second process in the same test works on the same data.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tests/server/ApiFixture.h"
#include "tests/server/QuickMatchRush.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

namespace reversi::server::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// With an action, "accept" for example, the path ends in "/accept"; without one it names the match
// itself and has no trailing slash.
std::string matchPath(const std::string& id, const std::string& action = "") {
    return "/api/v1/matches/" + id + (action.empty() ? "" : "/" + action);
}

// The byte is passed as an int from 0 to 255. A record character must go through unsigned char
// first, or a high byte could turn negative.
std::string moveBody(std::size_t number, int byte) {
    return json{{"number", number}, {"move", byte}}.dump();
}

class ServerProcessTest : public ::testing::Test {
  protected:
    // Each process started with these arguments gets the same data folder; extra options follow
    // it.
    std::vector<std::string> arguments(std::vector<std::string> more = {}) const {
        std::vector<std::string> all{"--data-dir", dir.path().string()};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // Ann invites Bob and Bob accepts; Ann moves first.
    std::string startMatch(unsigned short port) {
        // The tokens go into the fixture, where playOne() and the tests find them; startMatch()
        // must therefore run before playOne().
        ann = registerOverHttp(port, "Ann");
        bob = registerOverHttp(port, "Bob");
        const HttpReply invited =
            httpRequest(port, "POST", "/api/v1/matches/invite", ann, R"({"name": "Bob"})");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(invited.status, 201) << invited.body;
        const std::string id = invited.json()["id"];
        EXPECT_EQ(httpRequest(port, "POST", matchPath(id, "accept"), bob).status, 200);
        return id;
    }

    // Plays the next legal move of whoever is to move; returns the record after it.
    std::string playOne(unsigned short port, const std::string& id, std::string record) {
        // Ann's view is enough to find the mover: in a running match, if it is not her turn it is
        // Bob's.
        const bool annMoves =
            httpRequest(port, "GET", matchPath(id), ann).json()["yourTurn"].get<bool>();
        const int byte = firstLegalByte(record);
        const HttpReply moved = httpRequest(port, "POST", matchPath(id, "moves"),
                                            annMoves ? ann : bob, moveBody(record.size(), byte));
        EXPECT_EQ(moved.status, 200) << moved.body;
        record.push_back(static_cast<char>(byte));
        return record;
    }

    // As a fixture member it outlives the ServerProcess objects in the test bodies, which are
    // destroyed first.
    TempDir dir;
    std::string ann, bob;
};

TEST_F(ServerProcessTest, PushesReachTheOpponentAndAReconnectGetsWhatItMissed) {
    ServerProcess server(arguments());
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string id = startMatch(server.port());

    UpdateClient bobSocket(server.port());
    ASSERT_TRUE(bobSocket.connected());
    // A hello with since 0 asks for everything, so the match made before the socket opened arrives
    // after the welcome. It has to be read here, or it would be taken for the push of Ann's move
    // below.
    bobSocket.hello(bob, 0);
    const auto welcome = bobSocket.nextOfType("welcome");
    ASSERT_TRUE(welcome) << server.log();
    EXPECT_EQ(welcome->at("player")["name"], "Bob");
    const auto missed = bobSocket.nextOfType("match");
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->at("match")["id"], id);

    std::string record = playOne(server.port(), id, "");  // Ann's move
    const auto pushed = bobSocket.nextOfType("match");
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->at("match")["record"], hexRecord(record));
    EXPECT_TRUE(pushed->at("match")["yourTurn"].get<bool>()) << "the push is from Bob's side";
    const std::int64_t seen = pushed->at("match")["seq"];

    bobSocket.sendText(R"({"type": "ping"})");
    EXPECT_TRUE(bobSocket.nextOfType("pong"));

    // Bob goes away; two moves happen; he comes back with the seq he had.
    bobSocket.drop();
    // Both moves happen while Bob has no socket. One match message is enough to catch up, because
    // it carries the whole record and not the single moves.
    record = playOne(server.port(), id, record);
    record = playOne(server.port(), id, record);
    UpdateClient again(server.port());
    again.hello(bob, seen);
    ASSERT_TRUE(again.nextOfType("welcome"));
    const auto caughtUp = again.nextOfType("match");
    ASSERT_TRUE(caughtUp);
    EXPECT_EQ(caughtUp->at("match")["record"], hexRecord(record));
    EXPECT_GT(caughtUp->at("match")["seq"].get<std::int64_t>(), seen);
}

// The four texts fail at different points: no JSON, another type first, a token that is not a
// string, and a well-formed token that belongs to nobody. Each needs a socket of its own, since
// the server closes it.
TEST_F(ServerProcessTest, ABadHelloClosesTheSocketAsAPolicyViolation) {
    ServerProcess server(arguments());
    ASSERT_NE(server.port(), 0) << server.log();
    registerOverHttp(server.port(), "Ann");
    for (
        const std::string hello :
        {R"(not json)", R"({"type": "ping"})", R"({"type": "hello", "token": 5})",
         R"({"type": "hello", "token": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "since": 0})"}) {
        UpdateClient socket(server.port());
        ASSERT_TRUE(socket.connected());
        socket.sendText(hello);
        // Waits until the socket has closed; only then is there a close code to read.
        EXPECT_FALSE(socket.next());
        EXPECT_EQ(socket.closeCode(), 1008) << hello;
    }
}

// SIGKILL cannot be caught, so the server gets no chance to save anything on the way out. What the
// restarted process shows must have been stored before each move was answered.
TEST_F(ServerProcessTest, EveryAcknowledgedMoveOutlivesAKillAndPlayGoesOn) {
    std::string id;
    std::string record;
    {
        ServerProcess server(arguments());
        ASSERT_NE(server.port(), 0) << server.log();
        id = startMatch(server.port());
        for (int i = 0; i < 12; ++i) {
            record = playOne(server.port(), id, record);
        }
        server.signal(SIGKILL);
        // A death by signal is reported as 128 plus its number, here 128 + 9 = 137. The wait also
        // makes sure the first process is gone before the next one opens the folder.
        EXPECT_EQ(server.waitForExit(20s), 128 + SIGKILL);
    }
    ServerProcess restarted(arguments());
    ASSERT_NE(restarted.port(), 0) << restarted.log();
    const json match = httpRequest(restarted.port(), "GET", matchPath(id), ann).json();
    EXPECT_EQ(match["record"], hexRecord(record));
    EXPECT_EQ(match["moveCount"], 12);
    // The last move again is harmless; the next one is taken.
    const int last = static_cast<unsigned char>(record.back());
    // Twelve moves have the numbers 0 to 11, and Ann has the even ones, so the last is Bob's.
    // Sending it again must add nothing, or playOne() would use a wrong number and the count would
    // not be 13.
    EXPECT_EQ(httpRequest(restarted.port(), "POST", matchPath(id, "moves"), bob, moveBody(11, last))
                  .status,
              200);
    record = playOne(restarted.port(), id, record);
    EXPECT_EQ(httpRequest(restarted.port(), "GET", matchPath(id), bob).json()["moveCount"], 13);
}

// Newcomers asking at the same moment, when no one waits yet, must still pair with each other
// instead of each opening a waiting match of their own; also when two programs share the data
// folder, so that the pairing is kept apart by the database file, not by one program's threads.
TEST_F(ServerProcessTest, NewcomersAskingForQuickMatchesAtOncePairUp) {
    ServerProcess server(arguments({"--rate-limit", "0"}));
    // arguments() gives both processes the same data folder; both must be up before the rush is
    // spread over their ports.
    ServerProcess second(arguments({"--rate-limit", "0"}));
    ASSERT_NE(server.port(), 0) << server.log();
    ASSERT_NE(second.port(), 0) << second.log();
    expectQuickMatchRushPairsUp({server.port(), second.port()}, 16);
}

TEST_F(ServerProcessTest, SigtermClosesTheSocketsAndEndsWithStatusZero) {
    ServerProcess server(arguments());
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string token = registerOverHttp(server.port(), "Ann");
    UpdateClient socket(server.port());
    socket.hello(token, 0);
    // The welcome shows that the server has taken the socket in before the signal is sent.
    ASSERT_TRUE(socket.nextOfType("welcome"));

    server.signal(SIGTERM);
    // No match message is expected; the wait ends when the server closes the socket, after which
    // the close code can be read.
    EXPECT_FALSE(socket.nextOfType("match", 20s));
    EXPECT_EQ(socket.closeCode(), 1001) << "going away";
    EXPECT_EQ(server.waitForExit(20s), 0);
    // Read after the exit, so that the last line of the shutdown is included.
    const std::string log = server.log();
    EXPECT_NE(log.find("reversi-server stopping on SIGTERM"), std::string::npos) << log;
    EXPECT_NE(log.find("reversi-server stopped"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << "no token in the log";
}

// The name is also far too long, which alone would give 400; the 413 shows that the size is judged
// first. The header case gets a status of its own, and the last request shows that the server goes
// on serving.
TEST_F(ServerProcessTest, OversizedRequestsAreRefusedBeforeTheyAreRead) {
    ServerProcess server(arguments());
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string name = "{\"name\": \"" + std::string(17 * 1024, 'a') + "\"}";
    const HttpReply body = httpRequest(server.port(), "POST", "/api/v1/players", "", name);
    EXPECT_EQ(body.status, 413);
    EXPECT_EQ(body.json()["error"], "too_large");
    const HttpReply headers = httpRequest(server.port(), "GET", "/healthz", "", "",
                                          {{"X-Padding", std::string(9 * 1024, 'a')}});
    EXPECT_EQ(headers.status, 431);
    EXPECT_EQ(httpRequest(server.port(), "GET", "/healthz").body, "ok\n");
}

TEST_F(ServerProcessTest, ConnectionsBeyondTheLimitAreAnsweredBusy) {
    ServerProcess server(arguments({"--max-connections", "1"}));
    ASSERT_NE(server.port(), 0) << server.log();
    // The open socket takes up the only connection although it never says hello. It stays in
    // scope, so the place is still occupied when the next request arrives.
    UpdateClient holder(server.port());
    ASSERT_TRUE(holder.connected());
    const HttpReply refused = httpRequest(server.port(), "GET", "/healthz");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json()["error"], "busy");
    EXPECT_EQ(refused.headers.count("Retry-After"), 1u);
}

// The secret lies beside the site folder, and a symbolic link inside the folder points to it. The
// paths try to get out by plain and percent-encoded dots, slashes and backslashes, and by the
// link.
TEST_F(ServerProcessTest, TheWebVersionIsServedAndNothingOutsideItsFolder) {
    const auto site = dir.path() / "site";
    std::filesystem::create_directories(site / "resources");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the server starts.
    std::ofstream(site / "index.html") << "<html>game</html>";
    std::ofstream(site / "reversi.wasm") << "wasm";
    std::ofstream(site / "resources" / "felt.png") << "png";
    std::ofstream(dir.path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(dir.path() / "secret.txt", site / "link.txt");
    ServerProcess server(arguments({"--web-root", site.string()}));
    ASSERT_NE(server.port(), 0) << server.log();

    const HttpReply index = httpRequest(server.port(), "GET", "/?invite=ABCDEFGHJK");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<html>game</html>");
    EXPECT_EQ(index.headers.at("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(httpRequest(server.port(), "GET", "/reversi.wasm").headers.at("Content-Type"),
              "application/wasm");
    EXPECT_EQ(httpRequest(server.port(), "GET", "/resources/felt.png").body, "png");
    for (const std::string outside :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/resources/..%2f..%2fsecret.txt", "/link.txt",
          "/.%2e/secret.txt", "/resources%5c..%5c..%5csecret.txt"}) {
        const HttpReply reply = httpRequest(server.port(), "GET", outside);
        EXPECT_EQ(reply.status, 404) << outside;
        // Most of these paths contain the word themselves, so this also fails if the answer
        // repeats the requested path.
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << outside;
    }
}

TEST_F(ServerProcessTest, BadOptionsAreNamedAndTheProgramEnds) {
    // Built without arguments(), so the data folder is missing. Port 0 means that the server did
    // not come up, and the log must name the option.
    ServerProcess noDataDir({"--bind", "127.0.0.1"});
    EXPECT_EQ(noDataDir.port(), 0);
    EXPECT_EQ(noDataDir.waitForExit(20s), 2);
    EXPECT_NE(noDataDir.log().find("--data-dir"), std::string::npos) << noDataDir.log();

    ServerProcess badDatabase(arguments({"--database", "mysql://x"}));
    // A bad value ends with status 1, unlike the missing option with its 2. Waiting first makes
    // the log complete before it is searched.
    EXPECT_EQ(badDatabase.waitForExit(20s), 1);
    EXPECT_NE(badDatabase.log().find("postgresql://"), std::string::npos) << badDatabase.log();
}

}  // namespace
}  // namespace reversi::server::testing
