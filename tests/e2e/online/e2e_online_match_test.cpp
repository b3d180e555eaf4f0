// Two headless programs play a whole online match through a real match server on 127.0.0.1,
// and the server is killed in the middle of it and started again on the same data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/e2e/support/JsonValue.h"
#include "tests/e2e/support/MatchServerProcess.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"

namespace {

// Real processes answer in real time: every wait has a bound of its own.
constexpr double connectSeconds = 30;

class OnlineMatchTest : public testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<MatchServerProcess>(REVERSI_SERVER_PROGRAM,
                                                       serverData_.path() / "server");
        ASSERT_TRUE(server_->start()) << server_->log();
    }

    std::unique_ptr<ProgramSession> player(const TemporaryFolder& folder, const char* seed) {
        ProgramSession::Options options;
        options.dataDir = folder.path();
        options.seed = seed;
        options.extraArguments = {"--server", server_->address()};
        auto session = std::make_unique<ProgramSession>(options);
        EXPECT_TRUE(session->started());
        session->wait(1.6);  // the splash, then the menu
        return session;
    }

    // Steps the program's frames until its state satisfies `ready`; null when it does not
    // within `maxSeconds` of real time.
    static JsonValue waitFor(ProgramSession& session,
                             const std::function<bool(const JsonValue&)>& ready,
                             double maxSeconds = connectSeconds) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (std::chrono::steady_clock::now() < end) {
            session.wait(0.1);
            JsonValue state = session.state();
            if (!state.isNull() && ready(state)) {
                return state;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return JsonValue();
    }

    static const JsonValue* onlineMatch(const JsonValue& state, const std::string& id) {
        for (const JsonValue& match : state["online"]["matches"].items()) {
            if (match["id"].asString() == id) {
                return &match;
            }
        }
        return nullptr;
    }

    static std::string tileStatus(const JsonValue& state, const std::string& id) {
        for (const JsonValue& tile : state["matches"].items()) {
            if (tile["id"].asString() == id && !tile["status"].isNull()) {
                return tile["status"].asString();
            }
        }
        return "";
    }

    static void tapAt(ProgramSession& session, const JsonValue& point) {
        session.tap(static_cast<float>(point["x"].asNumber()),
                    static_cast<float>(point["y"].asNumber()));
    }

    // The match page's tile of a match (null id: the new-game tile), or null.
    static const JsonValue* tile(const JsonValue& state, const std::string* id) {
        for (const JsonValue& shown : state["matches"].items()) {
            if (id == nullptr ? shown["id"].isNull() : shown["id"].asString() == *id) {
                return &shown;
            }
        }
        return nullptr;
    }

    static JsonValue waitForWindow(ProgramSession& session, const std::string& kind) {
        return waitFor(session, [&](const JsonValue& s) {
            return s["window"]["open"].asBool() && s["window"]["kind"].asString() == kind;
        });
    }

    // From the main page, as a player does: the Online entry opens the match page, whose
    // first visit asks for a name; typed and confirmed, it registers, and the socket comes up.
    static bool registers(ProgramSession& session, const std::string& name) {
        const JsonValue menu = session.state();
        tapAt(session, menu["menu"]["online"]);
        if (waitForWindow(session, "name").isNull()) {
            ADD_FAILURE() << "no name prompt";
            return false;
        }
        session.send("type " + name);
        session.send("key Return");
        return !waitFor(session, [&](const JsonValue& s) {
                    return s["online"]["player"].asString() == name &&
                           s["online"]["connected"].asBool() && !s["window"]["open"].asBool();
                }).isNull();
    }

    // The new-game tile, its first choice (invite by name), the opponent's name.
    static void invites(ProgramSession& session, const std::string& name) {
        const JsonValue page =
            waitFor(session, [](const JsonValue& s) { return tile(s, nullptr) != nullptr; });
        ASSERT_FALSE(page.isNull());
        tapAt(session, *tile(page, nullptr));
        const JsonValue choices = waitForWindow(session, "choices");
        ASSERT_FALSE(choices.isNull());
        ASSERT_EQ(choices["window"]["choices"].size(), 3u);
        tapAt(session, choices["window"]["choices"][0]);
        ASSERT_FALSE(waitForWindow(session, "invite").isNull());
        session.send("type " + name);
        session.send("key Return");
    }

    // One step of a player whose board shows the match: a move when the board takes one, the
    // window's button when one is open (the colour choice: black; a pass: OK). False when the
    // player had nothing to do.
    static bool playOneStep(ProgramSession& session, const JsonValue& state) {
        if (state["window"]["open"].asBool()) {
            const std::size_t buttons = state["window"]["buttons"].size();
            return buttons > 0 && session.tapWindowButton(state, buttons > 1 ? 1 : 0);
        }
        const JsonValue& game = state["game"];
        if (state["scene"].asString() != "game" || !game["inputEnabled"].asBool() ||
            !game["yourTurn"].asBool() || game["moveInProgress"].asBool() ||
            game["variantArr"].size() == 0) {
            return false;
        }
        session.cell(game["variantArr"][0].asInt());
        return true;
    }

    TemporaryFolder serverData_;
    TemporaryFolder annData_;
    TemporaryFolder bobData_;
    std::unique_ptr<MatchServerProcess> server_;
};

TEST_F(OnlineMatchTest, TwoPlayersPlayAWholeMatchAndKeepEveryMoveThroughAServerCrash) {
    std::unique_ptr<ProgramSession> ann = player(annData_, "7");
    std::unique_ptr<ProgramSession> bob = player(bobData_, "8");
    ASSERT_TRUE(registers(*ann, "Ann")) << ann->errors();
    ASSERT_TRUE(registers(*bob, "Bob")) << bob->errors();

    // Ann invites Bob by name; Bob finds the invitation on his list and accepts it there.
    invites(*ann, "Bob");
    const JsonValue invited =
        waitFor(*ann, [](const JsonValue& s) { return s["online"]["matches"].size() == 1; });
    ASSERT_FALSE(invited.isNull()) << ann->errors();
    const std::string id = invited["online"]["matches"][0]["id"].asString();
    const JsonValue invitation = waitFor(*bob, [&](const JsonValue& s) {
        const JsonValue* match = onlineMatch(s, id);
        return match != nullptr && (*match)["outcome"].asInt() == 7 && tile(s, &id) != nullptr;
    });
    ASSERT_FALSE(invitation.isNull()) << bob->errors();
    tapAt(*bob, *tile(invitation, &id));
    const JsonValue asked = waitFor(*bob, [](const JsonValue& s) {
        return s["window"]["open"].asBool() && s["window"]["buttons"].size() == 2;
    });
    ASSERT_FALSE(asked.isNull());
    EXPECT_EQ(asked["window"]["title"].asString(), "Invitation");
    ASSERT_TRUE(bob->tapWindowButton(asked, 0));  // Accept
    ASSERT_FALSE(waitFor(*bob, [&](const JsonValue& s) {
                     const JsonValue* match = onlineMatch(s, id);
                     return match != nullptr && (*match)["outcome"].asInt() == 0;
                 }).isNull());

    // Both open the match from its tile.
    for (ProgramSession* session : {ann.get(), bob.get()}) {
        const JsonValue page = waitFor(*session, [&](const JsonValue& s) {
            return tile(s, &id) != nullptr && !s["window"]["open"].asBool();
        });
        ASSERT_FALSE(page.isNull());
        tapAt(*session, *tile(page, &id));
        ASSERT_FALSE(
            waitFor(*session, [](const JsonValue& s) { return s["scene"].asString() == "game"; })
                .isNull())
            << session->errors();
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
                EXPECT_TRUE(
                    (*onlineMatch(back, id))["record"].asString().starts_with(recordBeforeCrash));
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
    ASSERT_TRUE(ended(annState) && ended(bobState)) << ann->ask("state") << "\n"
                                                    << bob->ask("state") << "\n"
                                                    << server_->log();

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

// What the running program has mapped of a library: the lines of its memory map that name it.
bool maps(const ProgramSession& session, const std::string& library) {
    std::ifstream map("/proc/" + std::to_string(session.pid()) + "/maps");
    std::string line;
    while (std::getline(map, line)) {
        if (line.find(library) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The network code and OpenSSL cost the window memory: a game played offline never loads them,
// a game given a server does.
TEST_F(OnlineMatchTest, TheNetworkLibrariesAreLoadedOnlyForAServer) {
    TemporaryFolder offlineData;
    ProgramSession::Options options;
    options.dataDir = offlineData.path();
    ProgramSession offline(options);
    ASSERT_TRUE(offline.started());
    offline.wait(1.6);
    ASSERT_FALSE(offline.state().isNull());
    EXPECT_FALSE(maps(offline, "libssl"));
    EXPECT_FALSE(maps(offline, "libcrypto"));
    EXPECT_FALSE(maps(offline, "reversi_online_transport"));

    auto online = player(annData_, "5");
    ASSERT_FALSE(online->state().isNull());
    EXPECT_TRUE(maps(*online, "reversi_online_transport"));
    EXPECT_TRUE(maps(*online, "libssl"));
    EXPECT_EQ(offline.finish(), 0);
    EXPECT_EQ(online->finish(), 0);
}

// A program copied away from its network module still plays, offline, and says why.
TEST_F(OnlineMatchTest, WithoutItsNetworkModuleTheProgramPlaysOfflineAndSaysWhy) {
    TemporaryFolder copy;
    const std::filesystem::path program = copy.path() / "reversi";
    std::filesystem::copy_file(ProgramSession::program(), program);
    ProgramSession::Options options;
    options.dataDir = copy.path() / "data";
    std::filesystem::create_directories(options.dataDir);
    options.program = program;
    options.extraArguments = {"--server", server_->address()};
    ProgramSession session(options);
    ASSERT_TRUE(session.started());
    session.wait(1.6);
    const JsonValue state = session.state();
    ASSERT_FALSE(state.isNull());
    EXPECT_EQ(state["scene"].asString(), "menu");
    EXPECT_TRUE(state["online"].isNull());
    EXPECT_EQ(session.finish(), 0);
    EXPECT_NE(session.errors().find("could not be loaded"), std::string::npos) << session.errors();
}

}  // namespace
