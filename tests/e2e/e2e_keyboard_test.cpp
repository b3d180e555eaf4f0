// A whole two-player game of the real program played with its script's key presses only:
// arrows bring the cursor, Return plays where it stands, passes and the result are answered
// from the keyboard too; the state tells the cursor, the last move and the status line.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/support/E2eTest.h"

namespace {

class KeyboardRuns : public E2eTest {};

TEST_F(KeyboardRuns, ATwoPlayerGameFromTheFirstMoveToTheMenuByKeysAlone) {
    ProgramSession& session = startAtMenu();
    session.tap(cx, modernItemY(1));
    session.wait(0.5);
    ASSERT_EQ(session.state()["scene"].asString(), "game");

    int moves = 0;
    int passes = 0;
    bool resultSeen = false;
    for (int step = 0; step < 2000 && !resultSeen; ++step) {
        const JsonValue state = session.state();
        const JsonValue& game = state["game"];
        if (state["window"]["open"].asBool()) {
            if (game["gameOver"].asBool()) {
                resultSeen = true;
                break;
            }
            // A side without a move: its window's one button, OK.
            ++passes;
            session.send("key Return");
            session.wait(0.5);
            continue;
        }
        if (!game["inputEnabled"].asBool() || game["moveInProgress"].asBool()) {
            session.wait(0.1);
            continue;
        }
        if (game["cursor"].isNull()) {
            session.send("key Right");
            continue;
        }
        const int cursor = game["cursor"].asInt();
        const std::string status = game["status"].asString();
        EXPECT_TRUE(status == "Black's turn" || status == "Red's turn" ||
                    status.find("has no move") != std::string::npos)
            << status;
        session.send("key Return");
        EXPECT_EQ(session.state()["game"]["lastMove"].asInt(), cursor);
        ++moves;
    }
    ASSERT_TRUE(resultSeen) << moves << " moves, " << passes << " passes";
    EXPECT_GT(moves, 20);
    EXPECT_EQ(session.state()["store"]["twolayersData"].asString(), "");
    EXPECT_TRUE(session.state()["game"]["status"].isNull());

    // Escape answers the result with its safe answer, the menu.
    session.wait(0.5);
    session.send("key Escape");
    session.wait(1.5);
    EXPECT_EQ(session.state()["scene"].asString(), "menu");
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

}  // namespace
