// The saved game and the game on the board never part: every record the game writes is a legal
// game that replays to the board, and a store that cannot be written for a while loses no move.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/MoveRecord.h"
#include "core/RecordCheck.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "scenes/game/SaveNotice.h"
#include "tests/app/StoreLock.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

class SavedGameTest : public GameSceneFixture {
  protected:
    std::filesystem::path storeFile() const {
        return dynamic_cast<engine::SqliteSettingsStore&>(engine::Engine::settings()).filePath();
    }

    // What a restart of the game would read: the file as it is now, through a store of its own.
    std::string recordAfterRestart(const char* key) const {
        return engine::SqliteSettingsStore::open(storeFile().parent_path(),
                                                 [](const std::string&) {})
            ->getStringForKey(key);
    }

    // The record replays to exactly the position on the board, with the same side to move.
    void expectRecordShowsTheBoard(const std::string& record) {
        reversi::Board replayed;
        const reversi::ReplayResult result = reversi::replayRecord(replayed, record);
        const reversi::Board& shown = game().board();
        EXPECT_EQ(replayed.blackDiscs(), shown.blackDiscs());
        EXPECT_EQ(replayed.whiteDiscs(), shown.whiteDiscs());
        EXPECT_EQ(replayed.blackToMove(), shown.blackToMove());
        EXPECT_EQ(result.yourTurn, game().yourTurn());
        EXPECT_EQ(result.ignoredBytes, 0);
    }

    // Waits for the player's next chance to touch the board, answering a no-moves window;
    // false when the game ended instead.
    bool waitForPlayer() {
        for (;;) {
            EXPECT_TRUE(advanceUntil(
                [this] { return game().gameOver() || boardAcceptsMove() || windowShown(); }, 20));
            if (game().gameOver()) {
                return false;
            }
            if (!windowShown()) {
                return true;
            }
            tapWindowButton(1);  // OK of the no-moves window
        }
    }

    SaveNotice* notice() const {
        return dynamic_cast<SaveNotice*>(game().getChildByTag(SaveNotice::tag));
    }
};

struct WholeGame {
    const char* name;
    reversi_game mode;
    const char* key;
    int colourButton;  // 1 white (red), 2 black; 0 without a colour choice
    unsigned seed;
};

class EveryWrittenRecordTest : public SavedGameTest,
                               public ::testing::WithParamInterface<WholeGame> {};

// The player touches random legal cells through three whole games; at each of the player's
// turns the stored record is a legal game and is the board.
TEST_P(EveryWrittenRecordTest, IsALegalGameThatReplaysToTheBoard) {
    const WholeGame& g = GetParam();
    for (unsigned game = 0; game < 3; ++game) {
        openGame(g.mode, "");
        if (g.colourButton != 0) {
            ASSERT_TRUE(advanceUntil([this] { return windowShown(); }));
            tapWindowButton(g.colourButton);
        }
        std::mt19937 pick(g.seed * 10 + game);
        int turns = 0;
        while (waitForPlayer()) {
            const std::string record = storedRecord(g.mode);
            const auto fault = reversi::findRecordFault(record);
            ASSERT_FALSE(fault.has_value()) << "byte " << fault->position << ": " << fault->reason;
            expectRecordShowsTheBoard(record);
            const auto& variants = this->game().board().variantArr();
            tapCell(variants[static_cast<int>(pick() % static_cast<unsigned>(variants.size()))]);
            ASSERT_LT(++turns, 70);
        }
        EXPECT_GT(turns, 2);
        EXPECT_EQ(recordAfterRestart(g.key), "") << "a finished game leaves no record";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EveryWrittenRecordTest,
    ::testing::Values(WholeGame{"ComputerAsBlack", reversi_cpu, "cpuData", 2, 1},
                      WholeGame{"ComputerAsWhite", reversi_cpu, "cpuData", 1, 2},
                      WholeGame{"ProfyAsWhite", reversi_profy, "profyData", 1, 3},
                      WholeGame{"TwoPlayers", reversi_two_players, "twolayersData", 0, 4}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SavedGameTest, AStoreLockedForTwoMovesStillHoldsTheBoardAfterARestart) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }));
    tapWindowButton(2);  // black
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(waitForPlayer());
        tapCell(firstLegalCell());
    }
    ASSERT_TRUE(waitForPlayer());

    StoreLock lock(storeFile());
    tapCell(firstLegalCell());  // neither this move nor the computer's answer can be stored
    ASSERT_TRUE(waitForPlayer());
    SaveNotice* told = notice();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->telling());
    advance(0.5);
    EXPECT_TRUE(told->isVisible());
    EXPECT_EQ(told->getOpacity(), 255);
    EXPECT_FALSE(told->getString().empty());
    // The game on the board goes on: the menu and a continued game see all of it.
    expectRecordShowsTheBoard(storedRecord(reversi_cpu));

    lock.release();
    // A later try, without a move, stores the whole game.
    advance(static_cast<double>(SaveNotice::retrySeconds) + 0.1);
    EXPECT_FALSE(told->telling());
    expectRecordShowsTheBoard(recordAfterRestart("cpuData"));

    tapCell(firstLegalCell());
    ASSERT_TRUE(waitForPlayer());
    expectRecordShowsTheBoard(recordAfterRestart("cpuData"));
}

}  // namespace
