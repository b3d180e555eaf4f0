// Whole games of every offline mode, from the menu button that starts it to the result window
// and back to the menu, through taps only.
#include <gtest/gtest.h>

#include "tests/e2e/support/E2eTest.h"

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

}  // namespace
