#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/postgres/support/NextMove.h"
#include "tests/postgres/support/PostgresForTests.h"
#include "tests/postgres/support/ServerClient.h"
#include "tests/postgres/support/ServerProcess.h"

using nlohmann::json;

namespace {

struct Player {
    std::string token;
    int port = 0;  // the server it talks to
    UpdateSocket updates;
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
        std::string pattern = (std::filesystem::temp_directory_path() / "reversi-servers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const std::string database = postgres.freshDatabase();
        for (int i = 0; i < 2; ++i) {
            ServerProcess::Options options;
            options.program = REVERSI_SERVER_PROGRAM;
            options.dataDir = folder_ / ("server" + std::to_string(i));
            options.database = database;
            std::string error;
            servers_[i] = ServerProcess::start(options, error);
            ASSERT_NE(servers_[i], nullptr) << error;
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
        const ServerAnswer answer = callServer(player.port, "POST", "/api/v1/players", "", {{"name", name}});
        ASSERT_EQ(answer.status, 201) << answer.body.dump();
        player.token = answer.body["token"];
        ASSERT_TRUE(player.updates.open(player.port, player.token, 0));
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

    const ServerAnswer invited = callServer(ann.port, "POST", "/api/v1/matches/invite", ann.token, {{"name", "Bob"}});
    ASSERT_EQ(invited.status, 201) << invited.body.dump();
    const std::string id = invited.body["id"];
    const std::optional<json> invitation = bob.updates.matchWithMoves(id, 0);
    ASSERT_TRUE(invitation.has_value());
    EXPECT_EQ((*invitation)["outcome"], 7);
    ASSERT_EQ(callServer(bob.port, "POST", "/api/v1/matches/" + id + "/accept", bob.token).status, 200);

    std::string record;
    while (const std::optional<unsigned char> byte = nextLegalByte(record)) {
        Player& mover = record.size() % 2 == 0 ? ann : bob;
        Player& other = record.size() % 2 == 0 ? bob : ann;
        const ServerAnswer moved = callServer(mover.port, "POST", "/api/v1/matches/" + id + "/moves",
                                              mover.token, {{"number", record.size()}, {"move", *byte}});
        ASSERT_EQ(moved.status, 200) << moved.body.dump();
        record.push_back(static_cast<char>(*byte));
        const std::optional<json> pushed = other.updates.matchWithMoves(id, record.size());
        ASSERT_TRUE(pushed.has_value()) << "move " << record.size() << " was not pushed across";
        ASSERT_EQ(recordOf(*pushed), record);
    }
    ASSERT_GE(record.size(), 58u);
    const ServerAnswer annEnd = callServer(ann.port, "GET", "/api/v1/matches/" + id, ann.token);
    const ServerAnswer bobEnd = callServer(bob.port, "GET", "/api/v1/matches/" + id, bob.token);
    ASSERT_TRUE(annEnd.body["ended"].get<bool>() && bobEnd.body["ended"].get<bool>());
    const int annOutcome = annEnd.body["outcome"];
    const int bobOutcome = bobEnd.body["outcome"];
    EXPECT_TRUE(annOutcome == 4 ? bobOutcome == 4 : annOutcome + bobOutcome == 5)
        << annOutcome << " " << bobOutcome;

    // Bob goes away; Ann asks for a rematch; Bob comes back through Ann's server.
    const std::int64_t bobSaw = bobEnd.body["seq"];
    bob.updates.close();
    const ServerAnswer rematch = callServer(ann.port, "POST", "/api/v1/matches/" + id + "/rematch", ann.token);
    ASSERT_EQ(rematch.status, 201) << rematch.body.dump();
    ASSERT_TRUE(bob.updates.open(ann.port, bob.token, bobSaw));
    const std::optional<json> missed = bob.updates.next();
    ASSERT_TRUE(missed.has_value());
    EXPECT_EQ((*missed)["match"]["id"], rematch.body["id"]);
    EXPECT_EQ((*missed)["match"]["outcome"], 7);
}
