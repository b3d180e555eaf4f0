#pragma once

// The fixture of the end-to-end tests of online play: a real match server on 127.0.0.1 with its
// own data, headless programs that play through it, and bounded waits for what they show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/support/JsonValue.h"
#include "tests/e2e/support/MatchServerProcess.h"
#include "tests/e2e/support/ProgramSession.h"
#include "tests/e2e/support/TemporaryFolder.h"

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

    // The player registers and the updates socket is up.
    static bool registers(ProgramSession& session, const std::string& name) {
        session.send("online register " + name);
        return !waitFor(session, [&](const JsonValue& s) {
                    return s["online"]["player"].asString() == name &&
                           s["online"]["connected"].asBool();
                }).isNull();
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
