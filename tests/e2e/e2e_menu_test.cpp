// The application's start, the main menu's prompt for saved games, the theme switch and the
// pause of a minimised program, through taps on the real program.
#include <gtest/gtest.h>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/e2e/support/E2eTest.h"

namespace {

class MenuRuns : public E2eTest {
  protected:
    // Stores the classic theme, as a player who chose it in an earlier run would have.
    void storeClassicTheme() {
        auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
        store->setBoolForKey("classicTheme", true);
        ASSERT_TRUE(store->flush());
    }

    // Plays the first moves of a one-player game as black and leaves it through the panel's
    // menu button, keeping it saved.
    void leaveAOnePlayerGameSaved() {
        ProgramSession& session = *session_;
        JsonValue state = openOnePlayerGameAsBlack();
        ASSERT_FALSE(state.isNull());
        session.cell(state["game"]["variantArr"].asInts().front());
        session.wait(0.5);
        state = player().waitForYourMove();  // the computer has answered
        ASSERT_FALSE(state.isNull());
        ASSERT_EQ(state["store"]["cpuData"].asString().size(), 4u) << "two moves are saved";
        const JsonValue& menu = state["game"]["menuButton"];
        session.tap(static_cast<float>(menu["x"].asNumber()),
                    static_cast<float>(menu["y"].asNumber()));
        ASSERT_FALSE(player().waitForScene("menu", 2).isNull());
        session.wait(0.7);  // the page is back and takes taps
    }
};

TEST_F(MenuRuns, LaunchScreenFadesToTheModernMenuOnAFreshInstallation) {
    ProgramSession& session = start();
    session.wait(0.5);
    JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "launch");
    EXPECT_EQ(state["splash"].asString(), "default_modern.png");

    session.wait(1.1);
    state = session.state();
    EXPECT_EQ(state["scene"].asString(), "menu");
    EXPECT_EQ(state["mode"].asInt(), 5);
    EXPECT_EQ(state["skin"].asInt(), 0);
    EXPECT_EQ(state["location"].asInt(), 0);
    EXPECT_FALSE(state["store"]["classicTheme"].asBool());
    EXPECT_FALSE(state["window"]["open"].asBool());
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

TEST_F(MenuRuns, ASavedGameAsksWhetherToContinueAndBothAnswersWork) {
    startAtMenu();
    leaveAOnePlayerGameSaved();
    ProgramSession& session = *session_;
    const std::string saved = session.state()["store"]["cpuData"].asString();

    // The prompt names the mode and offers both answers.
    session.tap(cx, modernItemY(0));
    session.wait(0.6);
    JsonValue prompt = session.state();
    ASSERT_TRUE(prompt["window"]["open"].asBool());
    EXPECT_EQ(prompt["scene"].asString(), "menu");
    EXPECT_EQ(prompt["window"]["title"].asString(), text("ONE_PLAYER_GAME_TITLE"));
    EXPECT_EQ(prompt["window"]["text"].asString(), text("NEW_GAME_OR_OLD"));
    EXPECT_EQ(prompt["window"]["caption1"].asString(), text("NEW_GAME"));
    EXPECT_EQ(prompt["window"]["caption2"].asString(), text("CONTINUE_BUTTON"));
    ASSERT_EQ(prompt["window"]["buttons"].size(), 2u);

    // A tap beside the window reaches nothing behind it.
    session.tap(cx, 60);
    session.wait(0.5);
    EXPECT_EQ(session.state()["scene"].asString(), "menu");

    // Continue: the saved game comes back as it was.
    session.tapWindowButton(prompt, 1);
    session.wait(0.3);
    EXPECT_EQ(session.state()["scene"].asString(), "menu") << "the window closes first";
    session.wait(0.3);
    JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["game"]["discs"].size(), 6u);
    EXPECT_EQ(state["store"]["cpuData"].asString(), saved);

    // New game: the record is cleared before the game scene shows it.
    const JsonValue& menu = state["game"]["menuButton"];
    session.wait(1.0);
    session.tap(static_cast<float>(menu["x"].asNumber()), static_cast<float>(menu["y"].asNumber()));
    ASSERT_FALSE(player().waitForScene("menu", 2).isNull());
    session.wait(0.7);
    session.tap(cx, modernItemY(0));
    session.wait(0.6);
    prompt = session.state();
    ASSERT_TRUE(prompt["window"]["open"].asBool());
    session.tapWindowButton(prompt, 0);
    session.wait(0.6);
    state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["game"]["discs"].size(), 4u);
    EXPECT_EQ(state["store"]["cpuData"].asString(), "");
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

TEST_F(MenuRuns, ASecondItemTappedAsThePromptOpensIsIgnoredAndThePromptStillAnswers) {
    startAtMenu();
    leaveAOnePlayerGameSaved();
    ProgramSession& session = *session_;
    const std::string saved = session.state()["store"]["cpuData"].asString();

    // "Vs. Profy" 33 ms after "One player".
    session.tap(cx, modernItemY(0));
    session.tap(cx, modernItemY(2));
    session.wait(1.0);
    const JsonValue prompt = session.state();
    EXPECT_EQ(prompt["scene"].asString(), "menu");
    EXPECT_EQ(prompt["mode"].asInt(), 1);
    ASSERT_TRUE(prompt["window"]["open"].asBool());
    EXPECT_EQ(prompt["window"]["title"].asString(), text("ONE_PLAYER_GAME_TITLE"));

    session.tapWindowButton(prompt, 1);
    session.wait(0.6);
    const JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["store"]["cpuData"].asString(), saved);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

TEST_F(MenuRuns, ADoubleTapOnAnItemStartsOneGame) {
    ProgramSession& session = startAtMenu();
    session.ask("sounds");
    session.tap(cx, modernItemY(1));
    session.tap(cx, modernItemY(1));
    session.wait(1.0);
    const JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["mode"].asInt(), 2);
    // One tap sound for the one press the menu took; the second found the buttons locked.
    const auto sounds = JsonValue::parse(session.ask("sounds"));
    ASSERT_TRUE(sounds);
    int taps = 0;
    for (const JsonValue& sound : sounds->items()) {
        taps += sound["file"].asString() == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

TEST_F(MenuRuns, TheClassicThemePageSwitchesToModernAndBackAndTheNextStartFollows) {
    storeClassicTheme();
    ProgramSession& session = startAtMenu();
    JsonValue state = session.state();
    ASSERT_EQ(state["skin"].asInt(), 1);
    EXPECT_TRUE(state["store"]["classicTheme"].asBool());

    // The gear opens the settings page, and its last row the theme page.
    session.tap(state["menu"]["gear"]["x"].asNumber(), state["menu"]["gear"]["y"].asNumber());
    session.wait(0.7);
    state = session.state();
    EXPECT_EQ(state["location"].asInt(), 4);
    session.tap(state["menu"]["settings"][4]["x"].asNumber(),
                state["menu"]["settings"][4]["y"].asNumber());
    session.wait(0.7);
    EXPECT_EQ(session.state()["location"].asInt(), 3);

    // The modern picture zooms into the modern theme page.
    session.tap(cx, cy + 170);
    session.wait(0.8);
    state = session.state();
    EXPECT_EQ(state["skin"].asInt(), 0);
    EXPECT_EQ(state["location"].asInt(), 3);
    EXPECT_FALSE(state["store"]["classicTheme"].asBool());

    // And the classic picture of the modern page leads back.
    session.tap(cx, cy - 169);
    session.wait(0.8);
    state = session.state();
    EXPECT_EQ(state["skin"].asInt(), 1);
    EXPECT_EQ(state["location"].asInt(), 3);
    EXPECT_TRUE(state["store"]["classicTheme"].asBool());

    // Once more to modern, then the back control returns to the main page.
    session.tap(cx, cy + 170);
    session.wait(0.8);
    session.tap(cx, cy - 478);
    session.wait(0.7);
    state = session.state();
    EXPECT_EQ(state["location"].asInt(), 0);
    EXPECT_EQ(state["skin"].asInt(), 0);
    EXPECT_EQ(session.finish(), 0) << session.errors();

    // The next start shows the splash of the theme stored last.
    ProgramSession& next = start();
    next.wait(0.5);
    EXPECT_EQ(next.state()["splash"].asString(), "default_modern.png");
    EXPECT_EQ(next.finish(), 0) << next.errors();

    storeClassicTheme();
    ProgramSession& classic = start();
    classic.wait(0.5);
    EXPECT_EQ(classic.state()["splash"].asString(), "default_classic.png");
    EXPECT_EQ(classic.finish(), 0) << classic.errors();
}

TEST_F(MenuRuns, TheBackgroundPausesTheGameAndTheForegroundResumesIt) {
    ProgramSession& session = startAtMenu();
    session.tap(cx, modernItemY(0));
    session.wait(1.0);
    JsonValue state = session.state();
    session.tapWindowButton(state, 1);
    state = player().waitForYourMove();
    ASSERT_FALSE(state.isNull());
    session.cell(state["game"]["variantArr"].asInts().front());
    session.wait(0.1);
    const std::size_t afterMove = session.state()["game"]["discs"].size();

    // The computer answers a second after the move; not while the program is minimised.
    session.send("background");
    session.wait(3.0);
    EXPECT_EQ(session.state()["game"]["discs"].size(), afterMove);
    session.send("foreground");
    state = player().waitForYourMove();
    ASSERT_FALSE(state.isNull());
    EXPECT_GT(state["game"]["discs"].size(), afterMove);
    EXPECT_EQ(session.finish(), 0) << session.errors();
}

}  // namespace
