#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/postgres/support/NextMove.h"
#include "tests/postgres/support/PostgresForTests.h"
#include "tests/server/ApiFixture.h"
#include "tests/server/QuickMatchRush.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestClient.h"

using nlohmann::json;
using reversi::server::testing::hexRecord;
using reversi::server::testing::HttpReply;
using reversi::server::testing::httpRequest;
using reversi::server::testing::ServerProcess;
using reversi::server::testing::UpdateClient;

namespace {

struct Player {
    std::string token;
    unsigned short port = 0;  // the server it talks to
    std::unique_ptr<UpdateClient> updates;

    void listen(unsigned short server, std::int64_t since) {
        updates = std::make_unique<UpdateClient>(server);
        updates->hello(token, since);
        const std::optional<json> welcome = updates->nextOfType("welcome");
        ASSERT_TRUE(welcome.has_value());
    }

    // Pushes until one of that match with that many moves (nothing after 20 s).
    std::optional<json> matchWithMoves(const std::string& matchId, std::size_t moves) {
        while (const std::optional<json> message =
                   updates->nextOfType("match", std::chrono::seconds(20))) {
            if ((*message)["match"]["id"] == matchId && (*message)["match"]["moveCount"] == moves) {
                return (*message)["match"];
            }
        }
        return std::nullopt;
    }
};

// Two reversi-server programs on one PostgreSQL database, as behind a load balancer.
class TwoServersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PostgresForTests& postgres = PostgresForTests::get();
        if (!postgres.skipReason.empty()) {
            GTEST_SKIP() << postgres.skipReason;
        }
        ASSERT_NE(postgres.cluster, nullptr) << postgres.error;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "reversi-servers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const std::string database = postgres.freshDatabase();
        for (int i = 0; i < 2; ++i) {
            const std::filesystem::path data = folder_ / ("server" + std::to_string(i));
            std::filesystem::create_directories(data);
            servers_[i] = std::make_unique<ServerProcess>(std::vector<std::string>{
                "--data-dir", data.string(), "--database", database, "--rate-limit", "0"});
            ASSERT_NE(servers_[i]->port(), 0) << servers_[i]->log();
        }
    }

    void TearDown() override {
        for (auto& server : servers_) {
            server.reset();
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void join(Player& player, int server, const std::string& name) {
        player.port = servers_[server]->port();
        const HttpReply answer =
            httpRequest(player.port, "POST", "/api/v1/players", "", json{{"name", name}}.dump());
        ASSERT_EQ(answer.status, 201) << answer.body;
        player.token = answer.json()["token"];
        player.listen(player.port, 0);
    }

    std::filesystem::path folder_;
    std::unique_ptr<ServerProcess> servers_[2];
};

}  // namespace

// Ann talks to one server, Bob to the other: each sees every move of the other pushed, the
// whole match long; and Bob, coming back through Ann's server with the last seq he saw, gets
// what was changed while he was away.
TEST_F(TwoServersTest, PlayersOnDifferentServersPlayAWholeMatchAndCatchUpOnEither) {
    Player ann;
    Player bob;
    join(ann, 0, "Ann");
    join(bob, 1, "Bob");

    const HttpReply invited = httpRequest(ann.port, "POST", "/api/v1/matches/invite", ann.token,
                                          json{{"name", "Bob"}}.dump());
    ASSERT_EQ(invited.status, 201) << invited.body;
    const std::string id = invited.json()["id"];
    const std::optional<json> invitation = bob.matchWithMoves(id, 0);
    ASSERT_TRUE(invitation.has_value());
    EXPECT_EQ((*invitation)["outcome"], 7);
    ASSERT_EQ(
        httpRequest(bob.port, "POST", "/api/v1/matches/" + id + "/accept", bob.token, "{}").status,
        200);

    std::string record;
    while (const std::optional<unsigned char> byte = nextLegalByte(record)) {
        Player& mover = record.size() % 2 == 0 ? ann : bob;
        Player& other = record.size() % 2 == 0 ? bob : ann;
        const HttpReply moved =
            httpRequest(mover.port, "POST", "/api/v1/matches/" + id + "/moves", mover.token,
                        json{{"number", record.size()}, {"move", *byte}}.dump());
        ASSERT_EQ(moved.status, 200) << moved.body;
        record.push_back(static_cast<char>(*byte));
        const std::optional<json> pushed = other.matchWithMoves(id, record.size());
        ASSERT_TRUE(pushed.has_value()) << "move " << record.size() << " was not pushed across";
        ASSERT_EQ((*pushed)["record"], hexRecord(record));
    }
    ASSERT_GE(record.size(), 58u);
    const json annEnd = httpRequest(ann.port, "GET", "/api/v1/matches/" + id, ann.token).json();
    const json bobEnd = httpRequest(bob.port, "GET", "/api/v1/matches/" + id, bob.token).json();
    ASSERT_TRUE(annEnd["ended"].get<bool>() && bobEnd["ended"].get<bool>());
    const int annOutcome = annEnd["outcome"];
    const int bobOutcome = bobEnd["outcome"];
    EXPECT_TRUE(annOutcome == 4 ? bobOutcome == 4 : annOutcome + bobOutcome == 5)
        << annOutcome << " " << bobOutcome;

    // Bob goes away; Ann asks for a rematch; Bob comes back through Ann's server.
    const std::int64_t bobSaw = bobEnd["seq"];
    bob.updates->drop();
    const HttpReply rematch =
        httpRequest(ann.port, "POST", "/api/v1/matches/" + id + "/rematch", ann.token, "{}");
    ASSERT_EQ(rematch.status, 201) << rematch.body;
    bob.listen(ann.port, bobSaw);
    const std::optional<json> missed = bob.updates->nextOfType("match");
    ASSERT_TRUE(missed.has_value());
    EXPECT_EQ((*missed)["match"]["id"], rematch.json()["id"]);
    EXPECT_EQ((*missed)["match"]["outcome"], 7);
}

// Newcomers on both servers asking at the same moment, when no one waits yet: the two servers
// pair them with each other instead of each opening waiting matches side by side.
TEST_F(TwoServersTest, NewcomersAskingBothServersForQuickMatchesAtOncePairUp) {
    reversi::server::testing::expectQuickMatchRushPairsUp(
        {servers_[0]->port(), servers_[1]->port()}, 16);
}
