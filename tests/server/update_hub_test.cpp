/*
 * Joins the API fixture to an update hub of its own and checks what the subscribed sockets
 * receive. An announcement carries just a match id and a number; the hub fetches the match through
 * the reader it got from the API and sends it as JSON text. The tests announce by hand after
 * acting through the API, and the sockets merely record. The last test leaves the hub aside and
 * sends two moves at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "hosts/server/UpdateHub.h"
#include "tests/server/ApiFixture.h"

namespace reversi::server::testing {
namespace {

struct RecordingSocket : UpdateSubscriber {
    void send(std::string text) override { received.push_back(std::move(text)); }
    std::vector<std::string> received;
};

// Changes announced from outside (as another server's do) reach the sockets of the match's
// players, with the match as the storage holds it.
class UpdateHubTest : public ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        hub.setReader(api->hubReader());
        ann = registerPlayer("Ann");
        bob = registerPlayer("Bob");
        eve = registerPlayer("Eve");
        // The hub files sockets under player ids, while the API calls take the strings from
        // registration, so the ids are asked for here.
        bobId = call("GET", "/api/v1/me", bob).body["player"]["id"];
        eveId = call("GET", "/api/v1/me", eve).body["player"]["id"];
    }

    UpdateHub hub;
    std::string ann, bob, eve, bobId, eveId;
};

TEST_F(UpdateHubTest, AnAnnouncedChangeIsSentToThePlayersSocketsOnly) {
    const std::string id = runningMatch(ann, bob, "Bob");
    auto bobPhone = std::make_shared<RecordingSocket>();
    auto bobLaptop = std::make_shared<RecordingSocket>();
    auto eveSocket = std::make_shared<RecordingSocket>();
    hub.subscribe(bobId, bobPhone);
    hub.subscribe(bobId, bobLaptop);
    hub.subscribe(eveId, eveSocket);
    ASSERT_EQ(move(ann, id, 0, 0x54).status, 200);

    // Passes on the value the move published last. One text per socket below shows that the move
    // alone sent nothing through this hub.
    hub.matchChanged(id, events.published.back().second);

    ASSERT_EQ(bobPhone->received.size(), 1u);
    EXPECT_EQ(bobLaptop->received, bobPhone->received);
    EXPECT_TRUE(eveSocket->received.empty());
    const auto pushed = nlohmann::json::parse(bobPhone->received[0]);
    EXPECT_EQ(pushed["type"], "match");
    // The single byte 0x54 travels as the hex text "54". Ann has moved, so in Bob's copy it is his
    // turn.
    EXPECT_EQ(pushed["match"]["record"], "54");
    EXPECT_TRUE(pushed["match"]["yourTurn"].get<bool>());
}

TEST_F(UpdateHubTest, AnUnsubscribedOrVanishedSocketGetsNothing) {
    const std::string id = runningMatch(ann, bob, "Bob");
    auto kept = std::make_shared<RecordingSocket>();
    auto left = std::make_shared<RecordingSocket>();
    hub.subscribe(bobId, kept);
    hub.subscribe(bobId, left);
    {
        auto vanished = std::make_shared<RecordingSocket>();
        // The block holds the only lasting reference to this socket. If the hub owned its sockets,
        // the count at the end would be 2.
        hub.subscribe(bobId, vanished);
    }
    hub.unsubscribe(bobId, left.get());
    hub.matchChanged(id, 2);
    EXPECT_EQ(kept->received.size(), 1u);
    EXPECT_TRUE(left->received.empty());
    EXPECT_EQ(hub.subscriberCount(), 1);
}

TEST_F(UpdateHubTest, ConcurrentMovesOfOneNumberStoreExactlyOne) {
    const std::string id = runningMatch(ann, bob, "Bob");
    // Two of Ann's devices send different first moves at once: one is stored, the other is
    // told the number is taken.
    std::vector<int> statuses(2);
    // Each thread writes its own element, and both are joined before the vector is read, so no
    // lock is needed.
    std::thread first([&] { statuses[0] = move(ann, id, 0, 0x54).status; });
    std::thread second([&] { statuses[1] = move(ann, id, 0, 0x45).status; });
    first.join();
    second.join();
    // Either thread may win, so only the pair of results is fixed, not its order.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
    EXPECT_EQ(store->matchById(id)->record.size(), 1u);
}

}  // namespace
}  // namespace reversi::server::testing
