// Whole games and their turns, played through the real game scene with real touches on the
// fixed frame clock: what is stored, what the player sees, and when.
#include <gtest/gtest.h>

#include <string>

#include "core/CpuLevels.h"
#include "core/CpuOpponent.h"
#include "core/MoveRecord.h"
#include "core/SeededRandomBitSource.h"
#include "engine/runtime/Director.h"
#include "scenes/game/ReversiGame.h"
#include "tests/scenes/GameRecords.h"
#include "tests/scenes/GameSceneFixture.h"

namespace {

using TurnFlowTest = GameSceneFixture;

// Drives a whole game against the computer, where each pass of the loop is one player turn: a tap
// on a legal cell, or OK on the pass window. Stored data is read between touches, so the test sees
// the record grow, then empty at the end.
TEST_F(TurnFlowTest, OnePlayerGameIsStoredMoveByMoveAndClearedWithTheResult) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    tapWindowButton(2);  // black: the player opens
    // A turn can end in three ways: the game finishes, a window asks for an answer, or the board
    // takes a tap. Waiting for boardAcceptsMove() alone would time out on a pass or at the end.
    const auto playerMayAct = [this] {
        return game().gameOver() || windowShown() || boardAcceptsMove();
    };
    ASSERT_TRUE(advanceUntil(playerMayAct, 2.0));

    // The bound only stops a stuck game from looping forever. 60 cells are free at the start, and
    // each round uses at least one of them (the player's move, or the computer's after a pass), so
    // a real game ends well before 100.
    for (int turn = 0; turn < 100 && !game().gameOver(); ++turn) {
        if (windowShown()) {
            // The player has no move: the pass is already stored; OK hands the turn over.
            EXPECT_EQ(storedRecord(reversi_cpu).back(), '\x09');
            tapWindowButton(1);
        } else {
            // Each move adds one character to the record. The size is checked straight after the
            // tap, before the computer can add its own reply. A tap that ends the game empties the
            // record instead, hence the guard below.
            const std::size_t before = storedRecord(reversi_cpu).size();
            tapCell(firstLegalCell());
            // The move is on disk at once, before any animation.
            if (!game().gameOver()) {
                ASSERT_EQ(storedRecord(reversi_cpu).size(), before + 1);
            }
        }
        ASSERT_TRUE(advanceUntil(playerMayAct, 20.0));
    }
    // Also catches a loop that ran out of rounds without finishing.
    ASSERT_TRUE(game().gameOver());
    // windowShown() is true for a pass window too, so resultShown() has to hold with it.
    ASSERT_TRUE(advanceUntil([this] { return game().resultShown() && windowShown(); }, 5.0));
    EXPECT_EQ(storedRecord(reversi_cpu), "");
    const auto& board = game().board();
    // The expected level is worked out from the final disc counts, since the outcome is not fixed
    // here. The starting level of 0 is the one in force when no test sets another.
    EXPECT_EQ(storedLevel(), reversi::CpuLevels::adapt(0, board.blackCount(), board.whiteCount()));
}

// A position one move before the end, the cell that ends it, and what the player should then see,
// hear and have stored.
struct EndingCase {
    const char* name;
    std::string record;
    int endingCell;
    int levelBefore;
    int levelAfter;
    const char* title;
    const char* sound;
};

class GameEndingTest : public GameSceneFixture, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(GameEndingTest, PlayersLastMoveAdaptsTheLevelAndClearsTheRecord) {
    const EndingCase& c = GetParam();
    setStoredLevel(c.levelBefore);
    openGame(reversi_cpu, c.record);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    // Drops the sounds collected so far, so that the loop below looks only at those that follow
    // the last move.
    takeSounds();
    tapCell(c.endingCell);
    EXPECT_TRUE(game().gameOver());
    // Stored and cleared within the same touch; the level is stored at once too.
    EXPECT_EQ(storedRecord(reversi_cpu), "");
    EXPECT_EQ(storedLevel(), c.levelAfter);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 3.0));
    EXPECT_EQ(windowTitle(), c.title);
    bool resultSound = false;
    for (const auto& sound : takeSounds()) {
        resultSound = resultSound || sound.file == c.sound;
    }
    EXPECT_TRUE(resultSound) << c.sound;
}

// The levels cover both directions and both limits: a win takes 2 to 3 but leaves 3 alone, and a
// loss takes 2 to 1 but leaves 0 alone.
INSTANTIATE_TEST_SUITE_P(
    Endings, GameEndingTest,
    ::testing::Values(EndingCase{"WinRaisesTheLevel", records::wipeoutWin, records::wipeoutWinCell,
                                 2, 3, "You win!", "reversi_win.mp3"},
                      EndingCase{"WinAtTheTopKeepsIt", records::wipeoutWin, records::wipeoutWinCell,
                                 3, 3, "You win!", "reversi_win.mp3"},
                      EndingCase{"LossLowersTheLevel", records::fullBoardLoss,
                                 records::fullBoardLossCell, 2, 1, "You lose!", "reversi_lose.mp3"},
                      EndingCase{"LossAtTheBottomKeepsIt", records::fullBoardLoss,
                                 records::fullBoardLossCell, 0, 0, "You lose!",
                                 "reversi_lose.mp3"}),
    [](const auto& param) { return std::string(param.param.name); });

// Like EndingCase, but across game modes and without levels. otherSound is the opposite phrase,
// which must not be heard at all.
struct ResultSoundCase {
    const char* name;
    reversi_game mode;
    std::string record;
    int endingCell;
    const char* title;
    const char* sound;
    const char* otherSound;
};

class ResultSoundTest : public GameSceneFixture,
                        public ::testing::WithParamInterface<ResultSoundCase> {};

// Player 1 (black, on the panel's left) winning is the local side winning, as against the
// computer: the rising phrase.
TEST_P(ResultSoundTest, WinnersPhraseFollowsTheLocalSidesResult) {
    const ResultSoundCase& c = GetParam();
    openGame(c.mode, c.record);
    // A lesson asks for the colour even when it continues a record, so the board takes no tap
    // until that window is answered.
    if (c.mode == reversi_lesson) {
        ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
        tapWindowButton(2);  // black
    }
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    takeSounds();
    tapCell(c.endingCell);
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().resultShown(); }, 3.0));
    EXPECT_EQ(windowTitle(), c.title);
    // Counting, rather than looking for one match, also catches a phrase played twice.
    int phrases = 0;
    for (const auto& sound : takeSounds()) {
        phrases += sound.file == c.sound ? 1 : 0;
        EXPECT_NE(sound.file, c.otherSound);
    }
    EXPECT_EQ(phrases, 1) << c.sound;
}

// The same two records serve several modes. In the two-player game a win for Player 2 plays the
// losing phrase, because the phrase is chosen from Player 1's side.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultSoundTest,
    ::testing::Values(ResultSoundCase{"TwoPlayersFirstWins", reversi_two_players,
                                      records::wipeoutWin, records::wipeoutWinCell,
                                      "Player 1 wins!", "reversi_win.mp3", "reversi_lose.mp3"},
                      ResultSoundCase{"TwoPlayersSecondWins", reversi_two_players,
                                      records::fullBoardLoss, records::fullBoardLossCell,
                                      "Player 2 wins!", "reversi_lose.mp3", "reversi_win.mp3"},
                      ResultSoundCase{"LessonPlayerWins", reversi_lesson, records::wipeoutWin,
                                      records::wipeoutWinCell, "Player 1 wins!", "reversi_win.mp3",
                                      "reversi_lose.mp3"}),
    [](const auto& param) { return std::string(param.param.name); });

// The record leaves the player without a move, so opening it must store the pass (0x09) at once,
// before the window is answered.
TEST_F(TurnFlowTest, PlayerWithoutAMovePassesAndTheComputerStartsAfterOk) {
    openGame(reversi_cpu, records::playerMustPass);
    EXPECT_EQ(storedRecord(reversi_cpu), records::playerMustPass + std::string("\x09"));
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    advance(2.0);
    // The indicator turned, but no turn started while the window is open.
    EXPECT_FALSE(logHas(takeLog(), "========================="));
    // The separator line in the log marks the start of a turn. It must be absent 0.25 s after OK
    // and present 0.1 s later, which pins the delay between 0.25 and 0.35 s. Each takeLog()
    // empties the log, so the last check sees only the final 0.1 s.
    tapWindowButton(1);
    advance(0.25);
    EXPECT_FALSE(logHas(takeLog(), "========================="));
    advance(0.1);
    EXPECT_TRUE(logHas(takeLog(), "========================="));
}

// The pass is stored and the player has the turn as soon as the game opens, yet the move still
// counts as in progress until the pass is applied, between 0.9 and 1.1 s later.
TEST_F(TurnFlowTest, ComputerWithoutAMovePassesAndThePlayerMovesAtOnce) {
    openGame(reversi_cpu, records::computerMustPass);
    EXPECT_EQ(storedRecord(reversi_cpu), records::computerMustPass + std::string("\x09"));
    EXPECT_TRUE(game().yourTurn());
    EXPECT_TRUE(game().inputEnabled());
    EXPECT_TRUE(game().moveInProgress());
    takeLog();
    advance(0.9);
    // The two halves of the pass byte 0x09 are 0 and 9. A real cell has 0 to 7 in each half, so
    // this line cannot come from a move.
    EXPECT_FALSE(logHas(takeLog(), "x = 0, y = 9"));
    advance(0.2);
    EXPECT_TRUE(logHas(takeLog(), "x = 0, y = 9"));
    EXPECT_FALSE(game().moveInProgress());
}

TEST_F(TurnFlowTest, TapRightAfterTheComputersPassMakesTheComputerAnswerOnce) {
    openGame(reversi_cpu, records::computerMustPass);
    advance(1.05);  // the pass has just been applied; the indicator still settles
    ASSERT_FALSE(game().moveInProgress());
    const std::string before = storedRecord(reversi_cpu);
    tapCell(firstLegalCell());
    ASSERT_TRUE(advanceUntil([this] { return game().gameOver() || boardAcceptsMove(); }, 20.0));
    if (!game().gameOver()) {
        // The player's move and exactly one reply of the computer.
        EXPECT_EQ(storedRecord(reversi_cpu).size(), before.size() + 2);
        // Replaying the record on a fresh board must give the same discs, so a reply applied
        // twice, or shown without being stored, would be noticed.
        reversi::Board replayed;
        reversi::replayRecord(replayed, storedRecord(reversi_cpu));
        EXPECT_EQ(replayed.discs(), game().board().discs());
    }
}

TEST_F(TurnFlowTest, NeitherSideCanMoveShowsTheResultAtOnceAndKeepsTheLevel) {
    // From level 2 both a win and a loss would change the value, so an unwanted adaptation for
    // either would show.
    setStoredLevel(2);
    openGame(reversi_cpu, records::nobodyCanMove);
    EXPECT_TRUE(game().gameOver());
    EXPECT_EQ(storedRecord(reversi_cpu), "");
    EXPECT_EQ(storedLevel(), 2);
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 0.5));
}

// The record starts with two moves. The player's turn and the computer's reply make it four, and
// one undo must take back both, not just the reply.
TEST_F(TurnFlowTest, UndoGivesThePlayerTheSameTurnBack) {
    openGame(reversi_cpu, "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    const reversi::Board before = game().board();
    ASSERT_TRUE(playPlayerTurn());
    ASSERT_EQ(storedRecord(reversi_cpu).size(), 4u);
    tapUndoButton();
    EXPECT_EQ(storedRecord(reversi_cpu), "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    // The earlier board is copied and its legal moves are listed afresh, so the comparison covers
    // a position whose move list is newly filled.
    EXPECT_EQ(game().board(), [&] {
        reversi::Board replayed = before;
        replayed.fillVariantArr();
        return replayed;
    }());
    EXPECT_TRUE(game().yourTurn());
    for (int cell : game().board().variantArr()) {
        EXPECT_TRUE(game().moveMarker(cell)->isVisible()) << cell;
    }
}

TEST_F(TurnFlowTest, UndoIsRefusedWhileTheComputerThinks) {
    openGame(reversi_cpu, "TS");
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    tapCell(firstLegalCell());
    // Four characters mean the reply is already chosen and stored but not yet applied to the
    // board. An undo in that gap must leave the record as it is.
    ASSERT_TRUE(advanceUntil([this] { return storedRecord(reversi_cpu).size() == 4; }, 5.0));
    tapUndoButton();
    EXPECT_EQ(storedRecord(reversi_cpu).size(), 4u);
}

TEST_F(TurnFlowTest, TwoPlayerGameRecordsEveryMoveAndPass) {
    openGame(reversi_two_players, "");
    EXPECT_TRUE(game().inputEnabled());
    const auto nextSideMayAct = [this] {
        return game().gameOver() || windowShown() || boardAcceptsMove();
    };
    // Each move and each pass takes one round. At most 60 moves fit, and a pass is always followed
    // by a move, so 120 rounds are enough.
    for (int turn = 0; turn < 130 && !game().gameOver(); ++turn) {
        if (windowShown()) {
            // A side without a move passed; its 0x09 is already stored.
            EXPECT_EQ(storedRecord(reversi_two_players).back(), '\x09');
            tapWindowButton(1);
            // Without this wait the next round would find the same window still shown and tap it
            // again. The continue skips the wait at the end of the loop, so the extra 0.4 s gives
            // the next side time to get its turn.
            ASSERT_TRUE(advanceUntil([this] { return !windowShown(); }, 2.0));
            advance(0.4);
            continue;
        }
        const std::size_t before = storedRecord(reversi_two_players).size();
        tapCell(firstLegalCell());
        if (!game().gameOver()) {
            ASSERT_EQ(storedRecord(reversi_two_players).size(), before + 1);
        }
        ASSERT_TRUE(advanceUntil(nextSideMayAct, 5.0));
    }
    ASSERT_TRUE(game().gameOver());
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().resultShown(); }, 5.0));
    EXPECT_EQ(storedRecord(reversi_two_players), "");
    // A two-player game leaves the level alone, whoever wins.
    EXPECT_EQ(storedLevel(), 0);
    const auto& board = game().board();
    // The title is checked only when there is a winner, because the outcome of this game is not
    // fixed.
    if (board.blackCount() != board.whiteCount()) {
        EXPECT_EQ(windowTitle(),
                  board.blackCount() > board.whiteCount() ? "Player 1 wins!" : "Player 2 wins!");
    }
}

// The expected move is computed outside the game, from the same position, at level 4 and with an
// equally seeded random source. The stored level of 1 differs from 4 on purpose: the game must
// neither use it nor overwrite it.
TEST_F(TurnFlowTest, ProfyPlaysItsFirstChoiceOfAContinuedGameAtLevelFour) {
    setStoredLevel(1);
    reversi::Board board;
    reversi::replayRecord(board, records::profyToMove);
    board.fillVariantArr();
    reversi::SeededRandomBitSource sameCoin(4242);
    const auto expected = reversi::CpuOpponent::chooseMove(board, 4, sameCoin);
    ASSERT_TRUE(expected.has_value());

    // Has to be set before the game opens, because the computer's choice is already in the record
    // when openGame() returns.
    random_ = reversi::SeededRandomBitSource(4242);
    openGame(reversi_profy, records::profyToMove);
    EXPECT_EQ(game().cpuLevel(), 4);
    const std::string stored = storedRecord(reversi_profy);
    ASSERT_EQ(stored.size(), std::string(records::profyToMove).size() + 1);
    // A cell is stored with its row in the high half of the byte and its column in the low half:
    // cell 37 is row 4, column 5, stored as 4 * 16 + 5 = 69, or 0x45.
    EXPECT_EQ(stored.back(), static_cast<char>((expected->cell / 8) * 16 + expected->cell % 8));
    advance(3.0);
    EXPECT_EQ(storedLevel(), 1);
}

// Leaves the game between storing the reply and applying it, then reopens it from the record. The
// reply must be on the board once, with nothing left over from the first visit playing it again.
TEST_F(TurnFlowTest, GameLeftWhileTheComputerThinksContinuesOnceInTheOtherTheme) {
    openGame(reversi_cpu, "TS", Theme::modern);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    tapCell(firstLegalCell());
    // Wait for the computer's choice: stored at once, applied a second later.
    ASSERT_TRUE(advanceUntil([this] { return storedRecord(reversi_cpu).size() == 4; }, 5.0));
    tapMenuButton();
    advance(0.6);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), ReversiGame::getSharedScene());

    switchTheme(Theme::classic);
    const std::string saved = storedRecord(reversi_cpu);
    takeLog();
    openGame(reversi_cpu, saved, Theme::classic);
    // Longer than the second a stored reply takes to be applied, so a leftover one would have
    // shown itself by now.
    advance(3.0);

    EXPECT_EQ(storedRecord(reversi_cpu), saved);
    reversi::Board replayed;
    reversi::replayRecord(replayed, saved);
    EXPECT_EQ(game().board().discs(), replayed.discs());
    EXPECT_EQ(game().board().blackDiscs(), replayed.blackDiscs());
    EXPECT_TRUE(game().yourTurn());
    EXPECT_TRUE(game().inputEnabled());
    for (const std::string& line : takeLog()) {
        // rfind() with position 0 matches only at the start of the line, so this rejects any line
        // that begins with the move message.
        EXPECT_EQ(line.rfind("ReversiGame: move", 0), std::string::npos) << line;
        EXPECT_NE(line, "=========================");
    }
    // Shown in the classic theme: black discs show the black face of the flip pictures.
    for (int cell : game().board().blackDiscs()) {
        // The black face is both the first picture of the black-to-white flip and the last of the
        // white-to-black one, so either is right.
        EXPECT_TRUE(game().cellDisc(cell)->isFrameDisplayed("b2w_000.png") ||
                    game().cellDisc(cell)->isFrameDisplayed("w2b_010.png"))
            << cell;
    }
}

TEST_F(TurnFlowTest, DoubleTapOnAWindowButtonActsOnce) {
    openGame(reversi_cpu, records::wipeoutWin);
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 2.0));
    tapCell(records::wipeoutWinCell);
    ASSERT_TRUE(advanceUntil([this] { return windowShown() && game().resultShown(); }, 3.0));
    // Lets the result window settle, so that its own sounds are dropped by takeSounds() and not
    // counted below.
    advance(0.5);
    takeSounds();
    tapWindowButton(2);  // new game
    tapWindowButton(2);
    advance(1.0);
    int pops = 0;
    int taps = 0;
    for (const auto& sound : takeSounds()) {
        pops += sound.file == "pop_up.mp3" ? 1 : 0;
        taps += sound.file == "ios7_tap.mp3" ? 1 : 0;
    }
    EXPECT_EQ(pops, 1);  // one colour choice
    EXPECT_EQ(taps, 1);  // one tap for the result window
}

// With white chosen, the record opens with 0x09 followed by the computer's first move, which is
// why the wait is for two characters.
TEST_F(TurnFlowTest, ChoosingWhiteLetsTheComputerOpenAndStoresTheOpening) {
    openGame(reversi_cpu, "");
    ASSERT_TRUE(advanceUntil([this] { return windowShown(); }, 1.0));
    tapWindowButton(1);
    ASSERT_TRUE(advanceUntil([this] { return storedRecord(reversi_cpu).size() == 2; }, 2.0));
    EXPECT_EQ(storedRecord(reversi_cpu)[0], '\x09');
    ASSERT_TRUE(advanceUntil([this] { return boardAcceptsMove(); }, 5.0));
    EXPECT_FALSE(game().board().blackToMove());
}

}  // namespace
