// Whole games of every offline mode, from the menu button that starts it to the result window
// and back to the menu, through taps only.
#include <gtest/gtest.h>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"
#include "tests/scenes/GameRecords.h"

namespace {

class WholeGames : public E2eTest {
  protected:
    // Plays the game that the tap on `itemY` opens to its result window and leaves it through
    // the window's menu button; returns the state that showed the result.
    JsonValue playModeFromMenu(float itemY, int mode, GamePlayer::Colour colour) {
        ProgramSession& session = startAtMenu();
        session.tap(cx, itemY);
        session.wait(0.5);
        const JsonValue opened = session.state();
        EXPECT_EQ(opened["scene"].asString(), "game");
        EXPECT_EQ(opened["mode"].asInt(), mode);

        const JsonValue result = player().playToEndWindow(colour);
        EXPECT_FALSE(result.isNull()) << "the game did not end\n" << session.errors();
        if (result.isNull()) {
            return result;
        }
        session.tapWindowButton(result, 0);
        const JsonValue menu = player().waitForScene("menu", 3);
        EXPECT_FALSE(menu.isNull()) << "the result window's menu button did not lead back";
        // Back on the main page, with the mode the game scene leaves behind.
        EXPECT_EQ(menu["location"].asInt(), 0);
        EXPECT_EQ(menu["mode"].asInt(), 0);
        return result;
    }

    // The result title is one of the outcomes the mode can have.
    void expectResultTitle(const JsonValue& result, const std::vector<std::string>& titles) {
        const std::string title = result["window"]["title"].asString();
        bool known = false;
        for (const std::string& candidate : titles) {
            known = known || title == candidate;
        }
        EXPECT_TRUE(known) << "unexpected result title: " << title;
    }
};

TEST_F(WholeGames, OnePlayerAgainstTheComputerEndsWithAResultAndClearsTheSavedGame) {
    const JsonValue result = playModeFromMenu(modernItemY(0), 1, GamePlayer::Colour::second);
    ASSERT_FALSE(result.isNull());
    expectResultTitle(result,
                      {text("YOU_WIN") + "!", text("YOU_LOSE") + "!", text("CPU_DRAW") + "!"});
    EXPECT_EQ(result["store"]["cpuData"].asString(), "");
    EXPECT_GT(player().movesTapped(), 5);

    // Once the page is back (0.6 s) the menu takes taps again: the next game opens.
    session_->wait(0.7);
    session_->tap(cx, modernItemY(1));
    session_->wait(0.5);
    EXPECT_EQ(session_->state()["scene"].asString(), "game");
    EXPECT_EQ(session_->finish(), 0) << session_->errors();
}

TEST_F(WholeGames, TwoPlayersTakeTurnsToTheEnd) {
    const JsonValue result = playModeFromMenu(modernItemY(1), 2, GamePlayer::Colour::second);
    ASSERT_FALSE(result.isNull());
    expectResultTitle(result,
                      {text("PLAYER1_NAME") + " " + text("CPU_WIN"),
                       text("PLAYER2_NAME") + " " + text("CPU_WIN"), text("CPU_DRAW") + "!"});
    EXPECT_EQ(result["store"]["twolayersData"].asString(), "");
    EXPECT_EQ(session_->finish(), 0) << session_->errors();
}

TEST_F(WholeGames, ProfyPlaysAtTheFixedTopLevel) {
    const JsonValue result = playModeFromMenu(modernItemY(2), 4, GamePlayer::Colour::first);
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result["game"]["cpuLevel"].asInt(), 4);
    expectResultTitle(result,
                      {text("YOU_WIN") + "!", text("YOU_LOSE") + "!", text("CPU_DRAW") + "!"});
    EXPECT_EQ(result["store"]["profyData"].asString(), "");
    EXPECT_EQ(session_->finish(), 0) << session_->errors();
}

// A one-player game saved with the computer to move, whose only move ends the game in its
// favour, at level 2: continuing it, the computer decides its ending move at once and shows it
// a second later.
class EndingMoveRuns : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
        store->setStringForKey("cpuData", records::computerEndsAhead);
        store->setIntegerForKey("cpuLevel", 2);
        ASSERT_TRUE(store->flush());
    }

    // From the menu: the one-player item, then the prompt's answer (0 new game, 1 continue).
    void openOnePlayer(std::size_t answer) {
        ProgramSession& session = *session_;
        session.tap(cx, modernItemY(0));
        session.wait(0.6);
        const JsonValue prompt = session.state();
        ASSERT_TRUE(prompt["window"]["open"].asBool());
        ASSERT_EQ(prompt["window"]["title"].asString(), text("ONE_PLAYER_GAME_TITLE"));
        session.tapWindowButton(prompt, answer);
        session.wait(0.6);
        ASSERT_EQ(session.state()["scene"].asString(), "game");
    }

    // The continued game shows its result at once; the level changed once, from 2 to 1.
    void continueToTheResult() {
        openOnePlayer(1);
        session_->wait(1.0);
        const JsonValue state = session_->state();
        EXPECT_TRUE(state["window"]["open"].asBool());
        EXPECT_EQ(state["window"]["title"].asString(), text("YOU_LOSE") + "!");
        EXPECT_EQ(state["store"]["cpuLevel"].asInt(), 1);
        EXPECT_EQ(state["store"]["cpuData"].asString(), "");
    }
};

TEST_F(EndingMoveRuns, GameLeftBeforeTheComputersEndingMoveShowsStillLowersTheLevelOnce) {
    ProgramSession& session = startAtMenu();
    openOnePlayer(1);
    const JsonValue state = session.state();
    EXPECT_FALSE(state["window"]["open"].asBool()) << "the ending move is not shown yet";
    const JsonValue& menu = state["game"]["menuButton"];
    session.tap(static_cast<float>(menu["x"].asNumber()), static_cast<float>(menu["y"].asNumber()));
    ASSERT_FALSE(player().waitForScene("menu", 2).isNull());
    session.wait(0.7);
    continueToTheResult();
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

TEST_F(EndingMoveRuns, ProgramEndedBeforeTheComputersEndingMoveShowsStillLowersTheLevelOnce) {
    startAtMenu();
    openOnePlayer(1);
    EXPECT_EQ(session_->finish(), 0) << session_->errors();

    startAtMenu();
    continueToTheResult();
    EXPECT_EQ(session_->finish(), 0) << session_->errors();

    // A new game in a later run finds the level as the finished game left it.
    ProgramSession& later = startAtMenu();
    later.tap(cx, modernItemY(0));
    later.wait(1.0);
    const JsonValue state = later.state();
    EXPECT_EQ(state["window"]["title"].asString(), text("CHOOSE_TITLE"));
    EXPECT_EQ(state["store"]["cpuLevel"].asInt(), 1);
    EXPECT_EQ(later.finish(), 0) << later.errors();
}

TEST_F(EndingMoveRuns, NewGameChosenAfterTheProgramEndedBeforeTheEndingMoveShowsLowersTheLevel) {
    startAtMenu();
    openOnePlayer(1);
    EXPECT_EQ(session_->finish(), 0) << session_->errors();

    ProgramSession& session = startAtMenu();
    openOnePlayer(0);
    const JsonValue state = session.state();
    EXPECT_EQ(state["game"]["discs"].size(), 4u);
    EXPECT_EQ(state["store"]["cpuLevel"].asInt(), 1);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

}  // namespace
