// The saved game through the real program: a store that another program holds for a while
// loses no move, and the game continued after a restart is the game that was on the board.
#include <gtest/gtest.h>

#include "engine/storage/SqliteSettingsStore.h"
#include "tests/app/StoreLock.h"
#include "tests/e2e/support/E2eTest.h"

namespace {

class SavedGameRuns : public E2eTest {
  protected:
    // Plays the first legal cell and waits until the player may move again.
    JsonValue playFirstCell(const JsonValue& state) {
        session_->cell(state["game"]["variantArr"].asInts().front());
        session_->wait(0.5);
        return player().waitForYourMove();
    }
};

TEST_F(SavedGameRuns, AMoveMadeWhileTheStoreIsHeldIsInTheGameContinuedAfterARestart) {
    ProgramSession& session = startAtMenu();
    JsonValue state = openOnePlayerGameAsBlack();
    ASSERT_FALSE(state.isNull());
    state = playFirstCell(state);
    ASSERT_FALSE(state.isNull());

    {
        const StoreLock lock(folder_.path() / engine::SqliteSettingsStore::fileName);
        state = playFirstCell(state);  // neither this move nor the answer reaches the store
        ASSERT_FALSE(state.isNull());
        EXPECT_TRUE(state["store"]["unsaved"].asBool());
    }
    state = playFirstCell(state);  // stores the whole game
    ASSERT_FALSE(state.isNull());
    EXPECT_FALSE(state["store"]["unsaved"].asBool());
    const JsonValue& board = state["game"];
    const std::vector<int> black = board["blackDiscs"].asInts();
    const std::vector<int> white = board["whiteDiscs"].asInts();
    EXPECT_EQ(state["store"]["cpuData"].asString().size(), 12u) << "six moves";
    EXPECT_EQ(session.finish(), 0);

    // A restart, and the saved game continued.
    startAtMenu();
    session_->tap(cx, modernItemY(0));
    session_->wait(0.6);
    const JsonValue prompt = session_->state();
    ASSERT_TRUE(prompt["window"]["open"].asBool());
    session_->tapWindowButton(prompt, 1);  // continue
    const JsonValue continued = player().waitForYourMove();
    ASSERT_FALSE(continued.isNull());
    EXPECT_EQ(continued["game"]["blackDiscs"].asInts(), black);
    EXPECT_EQ(continued["game"]["whiteDiscs"].asInts(), white);
    EXPECT_EQ(session_->finish(), 0) << session_->errors();
}

// A pass where white could move would hand the player the other colour on replay: the record
// is kept aside for a developer, and the mode offers no game to continue.
TEST_F(SavedGameRuns, ARecordNoLegalGameWritesIsSetAsideAndTheModeStartsANewGame) {
    const std::string damaged = "\x54\x09\x53";
    {
        auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
        store->setStringForKey("cpuData", damaged);
        ASSERT_TRUE(store->flush());
    }
    ProgramSession& session = startAtMenu();
    session.tap(cx, modernItemY(0));
    session.wait(1.5);
    const JsonValue state = session.state();
    EXPECT_EQ(state["scene"].asString(), "game");
    EXPECT_EQ(state["window"]["title"].asString(), text("CHOOSE_TITLE"));
    EXPECT_EQ(state["game"]["discs"].size(), 4u);
    EXPECT_EQ(state["store"]["cpuData"].asString(), "");
    EXPECT_EQ(session.finish(), 0);
    EXPECT_NE(session.errors().find("540953"), std::string::npos) << session.errors();

    auto store = engine::SqliteSettingsStore::open(folder_.path(), [](const std::string&) {});
    EXPECT_EQ(store->getStringForKey("cpuData.damaged"), damaged);
    EXPECT_EQ(store->getStringForKey("cpuData", "absent"), "");
}

}  // namespace
