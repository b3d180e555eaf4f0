// A seeded storm of touches over every screen of the real program, with trips to the
// background, in several frame sizes; afterwards the menu still answers and every saved game
// is one the rules allow. A failing run names its seed and leaves the script it sent beside
// the test, so that it can be played again alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "core/Board.h"
#include "core/MoveRecord.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"
#include "tests/e2e/support/RecordLegality.h"
#include "tests/e2e/support/TouchStorm.h"

namespace {

struct StormRun {
    std::uint64_t seed;
    int events;
    int frameWidth;
    int frameHeight;
    bool classicAtStart;
};

// 100,000 events in all, split so that the runs go side by side. Frames of every shape the
// design rule meets: phones of 9:16 and 2:3 and tablets of 3:4 and 4:5 (the design area fills
// them), a very tall phone (bars above and below), a nearly square tablet (bars beside), and two
// large frames, whose drawing costs ten times more and which therefore get fewer events.
constexpr StormRun runs[] = {
    {1, 9800, 160, 284, true},   {2, 9800, 160, 284, false},  {3, 9800, 192, 256, true},
    {4, 9800, 240, 300, true},   {5, 9800, 144, 320, true},   {6, 9800, 180, 270, false},
    {7, 9800, 192, 256, false},  {8, 9800, 200, 355, true},   {9, 9800, 270, 300, false},
    {10, 9800, 144, 320, false}, {11, 1000, 768, 1024, true}, {12, 1000, 1080, 1920, false},
};

std::string frameText(const StormRun& run) {
    return std::to_string(run.frameWidth) + "x" + std::to_string(run.frameHeight);
}

// gtest names a run by its seed, frame and starting theme rather than by its bytes.
void PrintTo(const StormRun& run, std::ostream* out) {
    *out << "seed " << run.seed << ", " << run.events << " events, " << frameText(run) << ", "
         << (run.classicAtStart ? "classic" : "modern") << " at start";
}

std::string runName(const testing::TestParamInfo<StormRun>& info) {
    return "Seed" + std::to_string(info.param.seed) + "_" + frameText(info.param) + "_" +
           (info.param.classicAtStart ? "classic" : "modern");
}

// A saved game in `state` (or in the store after the run) that the rules do not allow.
std::string illegalRecord(const std::string& key, const std::string& record) {
    const bool colourChoice = key != "twolayersData";
    const std::string why = recordIllegality(record, colourChoice);
    if (why.empty()) {
        return {};
    }
    std::ostringstream text;
    text << "the saved game \"" << key << "\" is not a legal game: " << why << " (record";
    for (const char c : record) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
        text << byte;
    }
    text << ")";
    return text.str();
}

std::string checkState(const JsonValue& state) {
    const JsonValue& store = state["store"];
    for (const char* key : {"cpuData", "profyData", "twolayersData"}) {
        if (std::string why = illegalRecord(key, bytesFromHex(store[key].asString()));
            !why.empty()) {
            return why;
        }
    }
    const int level = store["cpuLevel"].asInt();
    if (level < 0 || level > 3) {
        return "the stored cpuLevel " + std::to_string(level) + " is outside 0..3";
    }
    return {};
}

// REVERSI_STORM_SEED runs a case with another seed (its frame and theme kept), to try seeds
// beyond the table.
std::uint64_t seedOf(const StormRun& run) {
    if (const char* seed = std::getenv("REVERSI_STORM_SEED")) {
        return std::strtoull(seed, nullptr, 10);
    }
    return run.seed;
}

int eventsOf(const StormRun& run) {
    // REVERSI_STORM_EVENTS cuts every run short, to find the shortest start of a failing one.
    if (const char* limit = std::getenv("REVERSI_STORM_EVENTS")) {
        const int events = std::atoi(limit);
        if (events > 0) {
            return std::min(events, run.events);
        }
    }
    return run.events;
}

// What a state shows, in one line, for a failure message.
std::string summary(const JsonValue& state) {
    if (state.isNull()) {
        return "(no state)";
    }
    std::ostringstream text;
    text << StormGuide::screenName(state) << "; mode " << state["mode"].asInt() << ", page "
         << state["location"].asInt();
    const JsonValue& window = state["window"];
    if (window["open"].asBool()) {
        text << "; window buttons " << window["buttons"].size();
    }
    const JsonValue& game = state["game"];
    if (!game.isNull() && state["scene"].asString() == "game") {
        text << "; discs " << game["discs"].size() << ", legal " << game["variantArr"].size()
             << ", yourTurn " << game["yourTurn"].asBool() << ", inputEnabled "
             << game["inputEnabled"].asBool() << ", moveInProgress "
             << game["moveInProgress"].asBool() << ", gameOver " << game["gameOver"].asBool();
    }
    const JsonValue& menu = state["menu"];
    if (!menu.isNull() && state["scene"].asString() == "menu") {
        text << "; items enabled";
        for (const JsonValue& item : menu["items"].items()) {
            text << " " << item["enabled"].asBool();
        }
    }
    const JsonValue& store = state["store"];
    text << "; stored cpuData '" << store["cpuData"].asString() << "' profyData '"
         << store["profyData"].asString() << "' twolayersData '"
         << store["twolayersData"].asString() << "'";
    return text.str();
}

class Storm : public E2eTest, public testing::WithParamInterface<StormRun> {
  protected:
    static constexpr double step = 0.25;

    ProgramSession& startStorm() {
        if (GetParam().classicAtStart) {
            auto store =
                engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
            store->setBoolForKey("classicTheme", true);
            EXPECT_TRUE(store->flush());
        }
        ProgramSession::Options options;
        options.dataDir = folder_.path();
        options.seed = std::to_string(seedOf(GetParam()));
        options.frameSize = frameText(GetParam());
        session_ = std::make_unique<ProgramSession>(options);
        EXPECT_TRUE(session_->started());
        return *session_;
    }

    // The main page, every item taking taps and no window open; null when it did not come
    // back within `maxSeconds`. From a game it leaves through the panel's menu button or the
    // result window (a lesson is played to its end), and it answers any window on the way.
    JsonValue reachMainPage(double maxSeconds = 200) {
        for (double waited = 0; waited < maxSeconds; waited += step) {
            const JsonValue state = storm_->state();
            if (state.isNull()) {
                return {};
            }
            const std::string scene = state["scene"].asString();
            const JsonValue& window = state["window"];
            const JsonValue& game = state["game"];
            if (scene == "menu" && !window["open"].asBool()) {
                const JsonValue& menu = state["menu"];
                if (state["location"].asInt() == 0 && menu["items"][0]["enabled"].asBool()) {
                    return state;
                }
                if (state["location"].asInt() != 0 && menu["back"]["enabled"].asBool()) {
                    tapControl(menu["back"]);
                }
            } else if (window["open"].asBool()) {
                // Wait until the window has come in, then: black in the colour choice, the
                // way to the menu in a result window, the only button of the others (and
                // "continue" in the menu's prompt).
                wait(0.4);
                const JsonValue settled = storm_->state();
                const JsonValue& buttons = settled["window"]["buttons"];
                const bool choice = settled["window"]["title"].isNull() == false &&
                                    settled["window"]["title"].asString() == text("CHOOSE_TITLE");
                const bool inMenu = settled["scene"].asString() == "menu";
                if (buttons.size() > 0) {
                    tapControl(buttons[choice || inMenu ? buttons.size() - 1 : 0]);
                }
            } else if (scene == "game") {
                const std::vector<int> legal = game["variantArr"].asInts();
                if (game["menuButton"]["enabled"].asBool()) {
                    tapControl(game["menuButton"]);
                } else if (isYourMove(state)) {
                    storm_->send("cell " + std::to_string(legal.front()));  // a lesson: play on
                }
            }
            wait(step);
        }
        return {};
    }

    static bool isYourMove(const JsonValue& state) {
        const JsonValue& game = state["game"];
        return state["scene"].asString() == "game" && !state["window"]["open"].asBool() &&
               game["inputEnabled"].asBool() && !game["moveInProgress"].asBool() &&
               (game["yourTurn"].asBool() || state["mode"].asInt() == 2) &&
               game["variantArr"].size() > 0;
    }

    void wait(double seconds) {
        std::ostringstream line;
        line << "wait " << seconds;
        storm_->send(line.str());
    }

    void tapControl(const JsonValue& control) {
        std::ostringstream line;
        line << "tap " << control["x"].asNumber() << " " << control["y"].asNumber();
        storm_->send(line.str());
    }

    // Waits in frames until `holds` is true of the state; that state, or null.
    JsonValue waitFor(const std::function<bool(const JsonValue&)>& holds, double maxSeconds) {
        for (double waited = 0; waited <= maxSeconds; waited += 1.0 / 30) {
            JsonValue state = storm_->state();
            if (state.isNull() || holds(state)) {
                return state;
            }
            storm_->send("frames 2");
        }
        return {};
    }

    // From the main page: the two-player item opens a game (a first move is saved and the game
    // left when nothing was saved), then asks whether to continue the saved game; "continue"
    // shows that game as it was saved, and the menu button leads back to the main page.
    void expectTheMenuAnswers(JsonValue mainPage) {
        const std::string scope = "from: " + summary(mainPage);
        if (mainPage["store"]["twolayersData"].asString().empty()) {
            tapControl(mainPage["menu"]["items"][1]);
            const JsonValue opened = waitFor(
                [](const JsonValue& s) {
                    return s["scene"].asString() == "game" && s["mode"].asInt() == 2;
                },
                2.0);
            ASSERT_FALSE(opened.isNull()) << "the two-player item opened no game; " << scope;
            const JsonValue turn = waitFor(isYourMove, 8.0);
            ASSERT_FALSE(turn.isNull()) << "the new two-player game takes no move";
            storm_->send("cell " + std::to_string(turn["game"]["variantArr"].asInts().front()));
            wait(1.0);
            const JsonValue moved = storm_->state();
            ASSERT_EQ(moved["store"]["twolayersData"].asString().size(), 2u)
                << "the first move is saved";
            tapControl(moved["game"]["menuButton"]);
            mainPage = reachMainPage(10);
            ASSERT_FALSE(mainPage.isNull()) << "the game's menu button did not lead back";
        }
        const std::string saved = bytesFromHex(mainPage["store"]["twolayersData"].asString());
        tapControl(mainPage["menu"]["items"][1]);
        const JsonValue prompt = waitFor(
            [](const JsonValue& s) {
                return s["scene"].asString() != "menu" || s["window"]["open"].asBool();
            },
            1.5);
        ASSERT_FALSE(prompt.isNull()) << "the two-player item did nothing; " << scope;
        ASSERT_EQ(prompt["scene"].asString(), "menu") << "a saved game asks first";
        EXPECT_EQ(prompt["window"]["title"].asString(), text("TWO_PLAYERS_GAME_TITLE"));
        ASSERT_EQ(prompt["window"]["buttons"].size(), 2u) << summary(prompt);
        wait(0.3);
        tapControl(storm_->state()["window"]["buttons"][1]);
        const JsonValue continued =
            waitFor([](const JsonValue& s) { return s["scene"].asString() == "game"; }, 2.0);
        ASSERT_FALSE(continued.isNull())
            << "\"continue\" did not open the game; " << summary(storm_->state());
        EXPECT_EQ(continued["mode"].asInt(), 2);
        reversi::Board board;
        reversi::replayRecord(board, saved);
        EXPECT_EQ(continued["game"]["discs"].size(), static_cast<std::size_t>(board.discs().size()))
            << "the saved game comes back as it was";
        EXPECT_FALSE(reachMainPage(10).isNull())
            << "the continued game did not lead back to the menu; " << summary(storm_->state());
    }

    // Where the failing run's script is kept, beside the test.
    std::string keepScript() const {
        const TouchStorm& storm = *storm_;
        const StormRun& run = GetParam();
        const std::string file = "storm-seed" + std::to_string(seedOf(run)) + "-" + frameText(run) +
                                 (run.classicAtStart ? "-classic" : "-modern") + ".script";
        std::ofstream out(file);
        out << "# reversi --headless --frame-size " << frameText(GetParam()) << " --seed "
            << seedOf(GetParam()) << " --script " << file << "\n# from a data folder "
            << (GetParam().classicAtStart ? "whose settings hold classicTheme = true"
                                          : "without settings")
            << "\n";
        for (const std::string& line : storm.script()) {
            out << line << "\n";
        }
        return (std::filesystem::current_path() / file).string();
    }

    // The command that runs this case alone, with the seed it ran.
    std::string runAlone() const {
        const StormRun& run = GetParam();
        std::string line = "storm_tests --gtest_filter='*/" + runName({run, 0}) + "'";
        if (seedOf(run) != run.seed) {
            line = "REVERSI_STORM_SEED=" + std::to_string(seedOf(run)) + " " + line;
        }
        return line;
    }

    std::string lastLines(std::size_t count) const {
        const auto& script = storm_->script();
        std::string text;
        for (std::size_t i = script.size() > count ? script.size() - count : 0; i < script.size();
             ++i) {
            text += "    " + script[i] + "\n";
        }
        return text;
    }

    std::string errorTail() const {
        const std::string errors = session_->errors();
        const std::size_t keep = 6000;
        return errors.size() > keep ? errors.substr(errors.size() - keep) : errors;
    }

    std::unique_ptr<TouchStorm> storm_;
};

TEST_P(Storm, LeavesAMenuThatAnswersAndOnlyLegalSavedGames) {
    const StormRun& run = GetParam();
    ProgramSession& session = startStorm();
    storm_ = std::make_unique<TouchStorm>(
        session, TouchStorm::Options{seedOf(run), eventsOf(run), run.frameWidth, run.frameHeight});
    TouchStorm& storm = *storm_;
    const std::string failure = storm.run(checkState);

    std::ostringstream seen;
    for (const auto& [screen, reads] : storm.screensSeen()) {
        seen << "    " << screen << ": " << reads << "\n";
    }
    const std::string where = "storm seed " + std::to_string(seedOf(run)) + " (" + frameText(run) +
                              ", " + (run.classicAtStart ? "classic" : "modern") +
                              " at start), after event " + std::to_string(storm.eventsSent()) +
                              " of " + std::to_string(eventsOf(run));
    std::cout << where << "; screens seen (state reads):\n" << seen.str();
    if (!failure.empty()) {
        const std::string script = keepScript();
        FAIL() << where << ": " << failure << "\n  state: " << summary(storm.lastState())
               << "\n  last lines sent:\n"
               << lastLines(30) << "  the whole script: " << script
               << "\n  this run alone: " << runAlone() << "\n  the program's errors:\n"
               << errorTail();
    }

    const JsonValue mainPage = reachMainPage();
    if (mainPage.isNull()) {
        const std::string script = keepScript();
        FAIL() << where << ": the main menu did not come back\n  state: " << summary(storm.state())
               << "\n  at the storm's end: " << summary(storm.lastState()) << ", shown since event "
               << storm.lastScreenChangeEvent() << "\n  the whole script: " << script
               << "\n  this run alone: " << runAlone() << "\n  the program's errors:\n"
               << errorTail();
    }
    expectTheMenuAnswers(mainPage);
    if (HasFailure()) {
        std::cout << "  the storm's script: " << keepScript()
                  << "\n  this run alone: " << runAlone() << "\n";
    }
    EXPECT_EQ(session.finish(), 0) << where << "\n" << errorTail();

    // Every saved game in the store itself is a legal game.
    auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
    ASSERT_TRUE(store);
    for (const char* key : {"cpuData", "profyData", "twolayersData"}) {
        EXPECT_EQ(illegalRecord(key, store->getStringForKey(key)), "") << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Storm, testing::ValuesIn(runs), runName);

}  // namespace
