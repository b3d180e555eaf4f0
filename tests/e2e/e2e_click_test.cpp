// Clicks whose press and release fall in one frame (a fast mouse click, a touchpad's
// tap-to-click), sent with the script's `click`, answer like taps on the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"

namespace {

// The parameter picks the theme: true is classic, false is modern. It decides both the stored
// setting and the menu coordinates, which have to agree for a click to hit its item.
class OneFrameClicks : public E2eTest, public testing::WithParamInterface<bool> {
  protected:
    bool classic() const { return GetParam(); }
    float itemY(int n) const { return classic() ? classicItemY(n) : modernItemY(n); }

    // Must run before the program starts, so that it finds these settings at launch. With empty
    // cpuData the key is left out, and the first menu item leads to the colour choice instead of
    // the Continue prompt.
    void storeBeforeStart(const std::string& cpuData) {
        auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
        store->setBoolForKey("classicTheme", classic());
        if (!cpuData.empty()) {
            store->setStringForKey("cpuData", cpuData);
        }
        // A failed ASSERT in a helper returns from the helper only; the calling test records the
        // failure and goes on.
        ASSERT_TRUE(store->flush());
    }

    void click(float x, float y) {
        std::ostringstream line;
        line << "click " << x << ' ' << y;
        session_->send(line.str());
    }
    // Takes the button's place from a state read while the window is open, so no window layout is
    // written into the tests. If the button is missing, nothing is clicked.
    void clickWindowButton(const JsonValue& state, std::size_t index) {
        const JsonValue& button = state["window"]["buttons"][index];
        ASSERT_FALSE(button.isNull()) << "the window has no button " << index;
        click(static_cast<float>(button["x"].asNumber()),
              static_cast<float>(button["y"].asNumber()));
    }
};

TEST_P(OneFrameClicks, BlackInTheColourChoiceStartsTheGame) {
    storeBeforeStart("");
    ProgramSession& session = startAtMenu();
    click(cx, itemY(0));
    session.wait(1.0);
    const JsonValue choice = session.state();
    ASSERT_EQ(choice["scene"].asString(), "game");
    ASSERT_TRUE(choice["window"]["open"].asBool());
    EXPECT_EQ(choice["window"]["caption2"].asString(), text("CHOOSE_BLACK"));

    clickWindowButton(choice, 1);
    // A null answer means that the turn never came, so it is checked before its fields are read.
    const JsonValue turn = player().waitForYourMove(3);
    ASSERT_FALSE(turn.isNull()) << "the click on Black was lost\n" << session.errors();
    EXPECT_FALSE(turn["window"]["open"].asBool());
    EXPECT_TRUE(turn["game"]["blackToMove"].asBool());
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

// The saved string is two bytes, one for each move, and the state shows it in hex as 5453. Six
// discs are the four starting ones plus two placed, since turning a disc does not change the
// count. The unchanged string also shows that opening the game added no move.
TEST_P(OneFrameClicks, ContinueInTheMenuPromptOpensTheSavedGame) {
    // Black on cell 44, white on cell 43: two moves of a one-player game.
    storeBeforeStart(std::string("\x54\x53", 2));
    ProgramSession& session = startAtMenu();
    click(cx, itemY(0));
    session.wait(0.6);
    const JsonValue prompt = session.state();
    ASSERT_TRUE(prompt["window"]["open"].asBool());
    EXPECT_EQ(prompt["window"]["caption2"].asString(), text("CONTINUE_BUTTON"));

    clickWindowButton(prompt, 1);
    session.wait(0.7);
    const JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game") << "the click on Continue was lost";
    EXPECT_EQ(state["game"]["discs"].size(), 6u);
    EXPECT_EQ(state["store"]["cpuData"].asString(), "5453");
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

// The state tells other programs (the browser tests) where the cells are: a click at the centre
// of a legal cell's square in the state's touch grid plays that cell.
TEST_P(OneFrameClicks, ClickInTheStatesTouchGridPlaysThatCell) {
    storeBeforeStart("");
    ProgramSession& session = startAtMenu();
    click(cx, itemY(0));
    session.wait(1.0);
    clickWindowButton(session.state(), 1);
    const JsonValue turn = player().waitForYourMove(3);
    ASSERT_FALSE(turn.isNull()) << session.errors();
    const JsonValue& grid = turn["game"]["touchGrid"];
    const std::vector<int> legal = turn["game"]["variantArr"].asInts();
    ASSERT_FALSE(legal.empty());
    // Any legal cell would do; back() needs the list to be non-empty, which is asserted above.
    const int cell = legal.back();
    const double pitch = grid["pitch"].asNumber();
    // Cells are numbered down the columns: cell / 8 is the column and cell % 8 the row. Cell 44
    // lies 5.5 pitches right of left and 4.5 below top, the 0.5 leading to the square's centre.
    // The row is subtracted because y grows upwards.
    click(static_cast<float>(grid["left"].asNumber() + pitch * (cell / 8 + 0.5)),
          static_cast<float>(grid["top"].asNumber() - pitch * (cell % 8 + 0.5)));
    // The discs are read soon after the click, as a later reply by white could turn this one.
    session.wait(0.2);
    const std::vector<int> black = session.state()["game"]["blackDiscs"].asInts();
    EXPECT_NE(std::find(black.begin(), black.end(), cell), black.end())
        << "no black disc on cell " << cell;
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

// Bool() yields both values, so each test runs once in each theme.
INSTANTIATE_TEST_SUITE_P(Themes, OneFrameClicks, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Classic" : "Modern";
                         });

}  // namespace
