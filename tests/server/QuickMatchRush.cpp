/*
 * Sends a crowd of new players into the quick match request at once and judges the pairing from
 * outside, over HTTP. Registration runs one player after another, a latch then releases the
 * requests together, and the match lists are read only when every request has its answer.
 */
#include "tests/server/QuickMatchRush.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <thread>

#include "tests/server/TestClient.h"

namespace reversi::server::testing {

void expectQuickMatchRushPairsUp(const std::vector<unsigned short>& ports, int players) {
    std::vector<std::string> tokens;
    for (int i = 0; i < players; ++i) {
        // The same index picks the server in all three steps: with two ports, players 0, 2 and 4
        // use the first.
        tokens.push_back(registerOverHttp(ports[static_cast<std::size_t>(i) % ports.size()],
                                          "Rush" + std::to_string(i)));
        ASSERT_FALSE(tokens.back().empty());
    }

    std::vector<HttpReply> answers(static_cast<std::size_t>(players));
    {
        // The threads join at the end of this block, before the latch goes and before the answers
        // are read.
        std::latch start(players);
        std::vector<std::jthread> askers;
        for (int i = 0; i < players; ++i) {
            askers.emplace_back([&, i] {
                const auto index = static_cast<std::size_t>(i);
                start.arrive_and_wait();
                // Each thread writes only its own element of a vector already at full size, so no
                // lock is needed.
                answers[index] = httpRequest(ports[index % ports.size()], "POST",
                                             "/api/v1/matches/quick", tokens[index]);
            });
        }
    }

    std::map<std::string, int> playersOfMatch;
    int waiting = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        ASSERT_EQ(answers[i].status, 201) << answers[i].body;
        const HttpReply list =
            httpRequest(ports[i % ports.size()], "GET", "/api/v1/matches", tokens[i]);
        ASSERT_EQ(list.status, 200) << list.body;
        const auto matches = list.json()["matches"];
        ASSERT_EQ(matches.size(), 1u) << "player " << i << " sits in " << matches.dump();
        ++playersOfMatch[matches[0]["id"].get<std::string>()];
        if (matches[0]["outcome"] == 6) {
            ++waiting;
        }
    }
    EXPECT_LE(waiting, 1) << "newcomers left waiting side by side";
    for (const auto& [id, count] : playersOfMatch) {
        // With five players, two matches have two players and one has a single player, which is
        // accepted only if exactly one player is waiting.
        EXPECT_TRUE(count == 2 || (count == 1 && waiting == 1))
            << "match " << id << " has " << count << " players of the crowd";
    }
}

}  // namespace reversi::server::testing
