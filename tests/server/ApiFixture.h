/*
 * Drives the match API in-process, without a socket, and lets a test look at the status, the JSON
 * body, the announced events and the stored matches. SetUp opens a SQLite store in the test's own
 * folder and builds the API over it, together with the event recorder and a clock that reads a
 * field of the fixture. Requests go through call(), on which the register, invite and move helpers
 * are built, so tokens and match ids from one step feed the next. The free functions at the end
 * work on record bytes alone.
 */
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/MoveByte.h"
#include "core/MoveRecord.h"
#include "hosts/server/MatchApi.h"
#include "hosts/server/SqliteMatchStore.h"

namespace reversi::server::testing {

// A fresh data folder under the test's temporary directory, removed afterwards.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            // Parameterised tests have slashes in their names, which would turn the one folder
            // name into nested folders: "Modes/Quick" becomes "Modes-Quick".
            if (c == '/') {
                c = '-';
            }
        }
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        path_ = std::filesystem::temp_directory_path() /
                ("reversi-server-test-" + name + "-" + std::to_string(::getpid()));
        // A killed run may have left a folder under the same name, and its database must not leak
        // into this test.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// What the API announced.
struct RecordedEvents : MatchEvents {
    // Events are kept in the order they were announced and are not cleared between calls, so those
    // from setting up a match are in the list too.
    void publish(const std::string& matchId, std::int64_t seq) override {
        published.push_back({matchId, seq});
    }
    std::vector<std::pair<std::string, std::int64_t>> published;
};

// What call() makes of a response: the body is already parsed, and is a discarded JSON value if
// the text was not JSON.
struct Answer {
    int status = 0;
    nlohmann::json body;
    int retryAfter = 0;
};

// The API over a real SQLite store, called in-process, on a clock the test moves.
class ApiFixture : public ::testing::Test {
  protected:
    // The limits are only stored here, since the API is not built until SetUp; a derived fixture
    // can pass its own.
    explicit ApiFixture(ApiLimits limits = ApiLimits{0, 0}) : limits_(limits) {}

    void SetUp() override {
        store = std::make_unique<SqliteMatchStore>(dir.path());
        // The clock captures the fixture, not a value, so a test that changes now between two
        // calls moves the API's time.
        api = std::make_unique<MatchApi>(
            *store, events, [](const std::string&) {}, [this] { return now; }, limits_);
    }

    Answer call(const std::string& method, const std::string& target, const std::string& token = "",
                const std::string& body = "") {
        // Without a token the authorization text stays empty instead of becoming a bare "Bearer ".
        ApiRequest request{method, target, token.empty() ? "" : "Bearer " + token, body,
                           "127.0.0.1"};
        const ApiResponse response = api->handle(request);
        Answer answer{response.status, nlohmann::json::parse(response.body, nullptr, false),
                      response.retryAfterSeconds};
        return answer;
    }

    // Registers a player and returns the token.
    std::string registerPlayer(const std::string& name) {
        const Answer answer =
            call("POST", "/api/v1/players", "", nlohmann::json{{"name", name}}.dump());
        EXPECT_EQ(answer.status, 201) << answer.body;
        return answer.body["token"].get<std::string>();
    }

    // An invitation from one player to the other, accepted.
    std::string runningMatch(const std::string& creatorToken, const std::string& invitedToken,
                             const std::string& invitedName) {
        const Answer invited = call("POST", "/api/v1/matches/invite", creatorToken,
                                    nlohmann::json{{"name", invitedName}}.dump());
        EXPECT_EQ(invited.status, 201) << invited.body;
        const std::string id = invited.body["id"].get<std::string>();
        EXPECT_EQ(call("POST", "/api/v1/matches/" + id + "/accept", invitedToken).status, 200);
        return id;
    }

    // The number and the byte are sent as given, without a check, so a test can also send a wrong
    // turn or an illegal move.
    Answer move(const std::string& token, const std::string& id, std::size_t number, int byte) {
        return call("POST", "/api/v1/matches/" + id + "/moves", token,
                    nlohmann::json{{"number", number}, {"move", byte}}.dump());
    }

    // Everything stored, for "nothing changed" checks.
    std::string storedState(const std::vector<std::string>& playerIds) {
        // Each match adds a part such as "|id:seq:record:state:second", followed by r or R once
        // the first or second player has removed it. Comparing the text from before and after a
        // call shows a change in any of these.
        std::string state = std::to_string(store->currentSeq());
        for (const auto& id : playerIds) {
            for (const auto& match : store->matchesOf(id, 0)) {
                state += "|" + match.id + ":" + std::to_string(match.seq) + ":" + match.record +
                         ":" + std::to_string(static_cast<int>(match.state)) + ":" +
                         match.secondPlayer + (match.firstRemoved ? "r" : "") +
                         (match.secondRemoved ? "R" : "");
            }
        }
        return state;
    }

    // Members are destroyed from the bottom up: the API goes before the store it refers to, and
    // the store goes before the folder that holds its file.
    TempDir dir;
    RecordedEvents events;
    std::int64_t now = 1'800'000'000'000;
    std::unique_ptr<SqliteMatchStore> store;
    std::unique_ptr<MatchApi> api;

  private:
    ApiLimits limits_;
};

// The first legal byte for the side to move of a record: its first listed move, or a pass.
inline int firstLegalByte(const std::string& record) {
    Board board;
    replayRecord(board, record);
    board.fillVariantArr();
    if (board.variantArr().empty()) {
        return 0x09;
    }
    // Going through unsigned char keeps the result within 0 to 255; as a signed char, 0x90 would
    // come out as -112.
    return static_cast<unsigned char>(encodeMoveByte(board.variantArr()[0]));
}

inline std::string hexRecord(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (char byte : bytes) {
        // The high half of the byte comes first: 0xA3 gives index 10, then 3, so "a3". Without the
        // cast a negative char would give a negative index.
        text.push_back(digits[static_cast<unsigned char>(byte) >> 4]);
        text.push_back(digits[static_cast<unsigned char>(byte) & 0x0F]);
    }
    return text;
}

}  // namespace reversi::server::testing
