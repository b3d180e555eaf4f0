// The computer's level after a finished one-player game changes exactly once, whatever moment
// the player leaves the game or the process is killed (the program then starts again on the
// same data folder): between any two store writes of the game's end, and while the computer's
// ending move waits to be shown.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

// Both endings lose at level 2: the level must end at 1, neither staying at 2 nor falling to 0.
constexpr int kLevelBefore = 2;
constexpr int kLevelAfter = 1;

// What the player does when the game is there again: continue the saved game, or start a new
// one (the menu then clears the saved game first).
enum class Then { continueGame, newGame };

void PrintTo(Then then, std::ostream* out) {
    *out << (then == Then::continueGame ? "continued" : "new game");
}

class LevelChangeFixture : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        setStoredLevel(kLevelBefore);
    }

    // Brings the game back as the menu would and checks the level: a continued game ends (the
    // player plays `endingCell` again if that move had not been stored) and shows its result,
    // and nothing moves the level after that.
    void comeBackAndCheck(Then then, int expectedLevel, int endingCell = -1) {
        const std::string saved = storedRecord(reversi_cpu);
        if (then == Then::continueGame && !saved.empty()) {
            openGame(reversi_cpu, saved);
            if (endingCell >= 0 && advanceUntil([this] { return boardAcceptsMove(); }, 1.0)) {
                tapCell(endingCell);
            }
            ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().resultShown(); }, 3.0))
                << "the continued game showed no result";
            EXPECT_EQ(storedRecord(reversi_cpu), "");
        } else {
            openGame(reversi_cpu, "");
            ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        }
        EXPECT_EQ(storedLevel(), expectedLevel);
        EXPECT_EQ(game().cpuLevel(), expectedLevel);

        // Later visits and a later program start change nothing more.
        restartOnSameData();
        openGame(reversi_cpu, "");
        advance(1.0);
        EXPECT_EQ(storedLevel(), expectedLevel);
    }
};

using KillCase = std::tuple<int, Then>;

std::string killCaseName(const ::testing::TestParamInfo<KillCase>& param) {
    return "KilledAfter" + std::to_string(std::get<0>(param.param)) + "Writes" +
           (std::get<1>(param.param) == Then::continueGame ? "ThenContinued" : "ThenNewGame");
}

class KilledDuringTheEndTest : public LevelChangeFixture,
                               public ::testing::WithParamInterface<KillCase> {
  protected:
    // Killed before its first write, the ending move was never stored: a new game leaves that
    // unfinished game behind, and the level as it was.
    int expectedLevel() const {
        const auto [writes, then] = GetParam();
        return writes == 0 && then == Then::newGame ? kLevelBefore : kLevelAfter;
    }

    // Runs until the store is killed or the result is shown, then starts the program again.
    void runUntilKilledAndRestart() {
        advanceUntil([this] { return storeKilled() || (windowShown() && game().resultShown()); },
                     3.0);
        restartOnSameData();
    }
};

TEST_P(KilledDuringTheEndTest, ComputersEndingMoveChangesTheLevelOnce) {
    const auto [writes, then] = GetParam();
    // The computer chooses its ending move as the game opens and shows it a second later.
    openGameKilledAfter(writes, reversi_cpu, records::computerEndsAhead);
    runUntilKilledAndRestart();
    comeBackAndCheck(then, expectedLevel());
}

TEST_P(KilledDuringTheEndTest, PlayersEndingMoveChangesTheLevelOnce) {
    const auto [writes, then] = GetParam();
    openGame(reversi_cpu, records::fullBoardLoss);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    killStoreAfter(writes);
    tapCell(records::fullBoardLossCell);
    runUntilKilledAndRestart();
    comeBackAndCheck(then, expectedLevel(), records::fullBoardLossCell);
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledDuringTheEndTest,
                         ::testing::Combine(::testing::Range(0, 7),
                                            ::testing::Values(Then::continueGame, Then::newGame)),
                         [](const auto& param) { return killCaseName(param); });

class LeftDuringTheEndTest : public LevelChangeFixture,
                             public ::testing::WithParamInterface<Then> {};

TEST_P(LeftDuringTheEndTest, GameLeftBeforeTheComputersEndingMoveShowsChangesTheLevelOnce) {
    openGame(reversi_cpu, records::computerEndsAhead);
    advance(0.3);
    ASSERT_FALSE(game().resultShown());
    leaveToMenu();
    comeBackAndCheck(GetParam(), kLevelAfter);
}

TEST_P(LeftDuringTheEndTest, ProgramEndedBeforeTheComputersEndingMoveShowsChangesTheLevelOnce) {
    openGame(reversi_cpu, records::computerEndsAhead);
    advance(0.5);
    restartOnSameData();
    comeBackAndCheck(GetParam(), kLevelAfter);
}

INSTANTIATE_TEST_SUITE_P(Then, LeftDuringTheEndTest,
                         ::testing::Values(Then::continueGame, Then::newGame),
                         [](const auto& param) {
                             return std::string(param.param == Then::continueGame ? "Continued"
                                                                                  : "NewGame");
                         });

TEST_F(LevelChangeFixture, DamagedNoteIsLoggedAndDroppedWithoutTouchingTheLevel) {
    engine::Engine::settings().setStringForKey("cpuLevelChange", "9\x54");
    engine::Engine::settings().flush();
    takeLog();
    openGame(reversi_cpu, "TS");
    EXPECT_TRUE(
        logHas(takeLog(), "ReversiGame: the stored level change is damaged and is dropped"));
    EXPECT_EQ(engine::Engine::settings().getStringForKey("cpuLevelChange", ""), "");
    EXPECT_EQ(storedLevel(), kLevelBefore);
    EXPECT_EQ(storedRecord(reversi_cpu), "TS");
    EXPECT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
}

}  // namespace
