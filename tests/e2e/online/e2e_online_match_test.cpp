// Two headless programs play a whole online match through a real match server on 127.0.0.1,
// and the server is killed in the middle of it and started again on the same data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/e2e/online/OnlineMatchTest.h"

namespace {

TEST_F(OnlineMatchTest, TwoPlayersPlayAWholeMatchAndKeepEveryMoveThroughAServerCrash) {
    std::unique_ptr<ProgramSession> ann = player(annData_, "7");
    std::unique_ptr<ProgramSession> bob = player(bobData_, "8");
    ASSERT_TRUE(registers(*ann, "Ann")) << ann->errors();
    ASSERT_TRUE(registers(*bob, "Bob")) << bob->errors();

    // Ann invites Bob by name; Bob sees the invitation and accepts it.
    ann->send("online invite Bob");
    const JsonValue invited =
        waitFor(*ann, [](const JsonValue& s) { return s["online"]["matches"].size() == 1; });
    ASSERT_FALSE(invited.isNull()) << ann->errors();
    const std::string id = invited["online"]["matches"][0]["id"].asString();
    ASSERT_FALSE(waitFor(*bob, [&](const JsonValue& s) {
                     const JsonValue* match = onlineMatch(s, id);
                     return match != nullptr && (*match)["outcome"].asInt() == 7;
                 }).isNull())
        << bob->errors();
    bob->send("online accept " + id);
    ASSERT_FALSE(waitFor(*bob, [&](const JsonValue& s) {
                     const JsonValue* match = onlineMatch(s, id);
                     return match != nullptr && (*match)["outcome"].asInt() == 0;
                 }).isNull());

    // Both open the match on their boards.
    for (ProgramSession* session : {ann.get(), bob.get()}) {
        session->send("online open " + id);
        ASSERT_FALSE(
            waitFor(*session, [](const JsonValue& s) { return s["scene"].asString() == "game"; })
                .isNull());
    }

    std::set<std::string> annStatuses;
    std::set<std::string> bobStatuses;
    bool crashed = false;
    std::string recordBeforeCrash;
    const auto ended = [&](const JsonValue& state) {
        const JsonValue* match = onlineMatch(state, id);
        return match != nullptr && (*match)["outcome"].asInt() != 0 &&
               (*match)["outcome"].asInt() != 7;
    };
    JsonValue annState;
    JsonValue bobState;
    // A whole game is at most 60 moves and a few passes, each shown on both boards.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < giveUp) {
        annState = ann->state();
        bobState = bob->state();
        annStatuses.insert(tileStatus(annState, id));
        bobStatuses.insert(tileStatus(bobState, id));
        if (ended(annState) && ended(bobState)) {
            break;
        }
        const int moves = (*onlineMatch(annState, id))["moveCount"].asInt();
        if (!crashed && moves >= 10) {
            // The server dies as a power cut would; the move made meanwhile waits in a queue.
            recordBeforeCrash = (*onlineMatch(annState, id))["record"].asString();
            server_->kill();
            crashed = true;
            ProgramSession& mover = annState["game"]["yourTurn"].asBool() ? *ann : *bob;
            const JsonValue moverState = waitFor(mover, [](const JsonValue& s) {
                return s["game"]["inputEnabled"].asBool() && !s["window"]["open"].asBool();
            });
            ASSERT_FALSE(moverState.isNull());
            ASSERT_TRUE(playOneStep(mover, moverState));
            ASSERT_FALSE(waitFor(mover, [](const JsonValue& s) {
                             return s["online"]["queuedMoves"].asInt() == 1;
                         }).isNull());
            ASSERT_TRUE(server_->start()) << server_->log();
            for (ProgramSession* session : {ann.get(), bob.get()}) {
                const JsonValue back = waitFor(*session, [&](const JsonValue& s) {
                    const JsonValue* match = onlineMatch(s, id);
                    return s["online"]["connected"].asBool() &&
                           s["online"]["queuedMoves"].asInt() == 0 && match != nullptr &&
                           (*match)["moveCount"].asInt() == moves + 1;
                });
                ASSERT_FALSE(back.isNull()) << session->errors() << server_->log();
                // Nothing acknowledged before the crash is gone.
                EXPECT_TRUE((*onlineMatch(back, id))["record"].asString().starts_with(
                    recordBeforeCrash));
            }
            continue;
        }
        const bool annPlayed = playOneStep(*ann, annState);
        const bool bobPlayed = playOneStep(*bob, bobState);
        if (!annPlayed && !bobPlayed) {
            // Neither can act yet: the last move is on its way to the other program.
            ann->wait(0.3);
            bob->wait(0.3);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(crashed);
    ASSERT_TRUE(ended(annState) && ended(bobState))
        << ann->ask("state") << "\n" << bob->ask("state") << "\n" << server_->log();

    // Both see the same finished game, from their own sides.
    const JsonValue& annMatch = *onlineMatch(annState, id);
    const JsonValue& bobMatch = *onlineMatch(bobState, id);
    EXPECT_EQ(annMatch["record"].asString(), bobMatch["record"].asString());
    EXPECT_GT(annMatch["moveCount"].asInt(), 20);
    const int annOutcome = annMatch["outcome"].asInt();
    const int bobOutcome = bobMatch["outcome"].asInt();
    EXPECT_TRUE((annOutcome == 2 && bobOutcome == 3) || (annOutcome == 3 && bobOutcome == 2) ||
                (annOutcome == 4 && bobOutcome == 4))
        << annOutcome << " " << bobOutcome;
    // The boards agree with each other, and the list's previews followed the moves.
    EXPECT_EQ(annState["game"]["blackDiscs"].asInts(), bobState["game"]["blackDiscs"].asInts());
    EXPECT_EQ(annState["game"]["whiteDiscs"].asInts(), bobState["game"]["whiteDiscs"].asInts());
    EXPECT_GT(annStatuses.size(), 1u);
    EXPECT_GT(bobStatuses.size(), 1u);

    EXPECT_EQ(ann->finish(), 0);
    EXPECT_EQ(bob->finish(), 0);
    // The token stays the player's: no other user of the machine reads the settings.
    const auto perms = std::filesystem::status(annData_.path() / "settings.sqlite").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_EQ(server_->stop(), 0) << server_->log();
}

}  // namespace
