// The lesson in the modern theme, from its menu item through its hints to the end window, its
// repeat and the way back to the menu, through taps only.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/support/E2eTest.h"

namespace {

class Lesson : public E2eTest {
  protected:
    // Plays the lesson as black from its colour choice to the end window, noting the hint on
    // show at each of the player's turns by the number of discs, and the hint of the computer's
    // turns. Returns the state showing the end window.
    JsonValue playLesson(std::map<int, std::string>& hintsAtYourTurn, std::string& computerHint) {
        ProgramSession& session = *session_;
        JsonValue state = session.state();
        for (double played = 0; played < 120; played += 0.25) {
            state = session.state();
            const JsonValue& window = state["window"];
            const JsonValue& game = state["game"];
            if (window["open"].asBool()) {
                const std::string title = window["title"].asString();
                if (title == text("CONGRATULATION")) {
                    return state;
                }
                if (title == text("CHOOSE_TITLE")) {
                    session.wait(0.4);
                    session.tapWindowButton(session.state(), 1);  // black
                }
            } else if (game["yourTurn"].asBool() && game["inputEnabled"].asBool() &&
                       !game["moveInProgress"].asBool() && game["variantArr"].size() > 0) {
                // The hint has had its time to come in.
                session.wait(0.3);
                state = session.state();
                const int discs = static_cast<int>(state["game"]["discs"].size());
                hintsAtYourTurn[discs] = state["game"]["lessonText"].isNull()
                                             ? ""
                                             : state["game"]["lessonText"].asString();
                session.cell(state["game"]["variantArr"].asInts().front());
            } else if (!game["yourTurn"].asBool() && !game["lessonText"].isNull()) {
                computerHint = game["lessonText"].asString();
            }
            session.wait(0.25);
        }
        return {};
    }
};

TEST_F(Lesson, HintsFollowTheDiscCountUntilTheEndWindowOffersARepeat) {
    ProgramSession& session = startAtMenu();
    session.tap(cx, modernItemY(3));
    session.wait(0.5);
    JsonValue state = session.state();
    ASSERT_EQ(state["scene"].asString(), "game");
    ASSERT_EQ(state["mode"].asInt(), 3);
    EXPECT_TRUE(state["game"]["menuButton"]["enabled"].asBool()) << "a lesson is left by its Menu";

    std::map<int, std::string> hints;
    std::string computerHint;
    JsonValue end = playLesson(hints, computerHint);
    ASSERT_FALSE(end.isNull()) << "the lesson did not end\n" << session.errors();

    // Black plays first: 4 discs on the first turn, 6 on the second, then 8 and more.
    ASSERT_TRUE(hints.count(4));
    EXPECT_EQ(hints[4], text("LESSON_TEXT_1"));
    ASSERT_TRUE(hints.count(6));
    EXPECT_EQ(hints[6], text("LESSON_TEXT_2"));
    for (const auto& [discs, hint] : hints) {
        if (discs >= 8) {
            EXPECT_EQ(hint, "") << "at " << discs << " discs the hint has faded away";
        }
    }
    EXPECT_EQ(computerHint, text("LESSON_TEXT_3"));
    EXPECT_GE(end["game"]["discs"].size(), 15u);
    EXPECT_EQ(end["window"]["caption2"].asString(), text("REPEAT_BUTTON"));
    EXPECT_EQ(end["store"]["cpuData"].asString(), "") << "nothing of a lesson is saved";

    // Repeat: a fresh lesson from the starting position and its colour choice.
    session.wait(0.4);
    session.tapWindowButton(session.state(), 1);
    session.wait(1.0);
    state = session.state();
    EXPECT_EQ(state["game"]["discs"].size(), 4u);
    EXPECT_TRUE(state["window"]["open"].asBool());
    EXPECT_EQ(state["window"]["title"].asString(), text("CHOOSE_TITLE"));

    // And once more to its end, this time back to the menu.
    hints.clear();
    end = playLesson(hints, computerHint);
    ASSERT_FALSE(end.isNull());
    session.wait(0.4);
    session.tapWindowButton(session.state(), 0);
    const JsonValue menu = player().waitForScene("menu", 3);
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu["location"].asInt(), 0);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

}  // namespace
