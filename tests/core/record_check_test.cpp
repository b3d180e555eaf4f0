/*
 * Runs the record checker over tables of byte strings in which each byte stands for a move or a
 * pass. One table must be accepted, and one must be refused at a stated byte. A third asks whether
 * the game is over, which is a separate question, as a legal record may stop in mid-game. Several
 * damaged and finished cases are made by adding one byte to a longer shared record.
 */
#include "core/RecordCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Board.h"
#include "core/MoveByte.h"
#include "core/MoveRecord.h"
#include "tests/scenes/GameRecords.h"

namespace reversi {
namespace {

struct LegalCase {
    const char* name;
    std::string record;
};

class LegalRecordTest : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalRecordTest, Passes) {
    const auto fault = findRecordFault(GetParam().record);
    // The message reads through fault only when the expectation fails, which is just when it holds
    // a value.
    EXPECT_FALSE(fault.has_value()) << "byte " << fault->position << ": " << fault->reason;
}

// A leading \x09 is accepted although the starting position has moves. A record that stops where a
// pass is due is accepted too, with the pass not yet written.
INSTANTIATE_TEST_SUITE_P(
    Records, LegalRecordTest,
    ::testing::Values(
        LegalCase{"Empty", ""}, LegalCase{"OpponentOpensOnly", "\x09"},
        LegalCase{"OpponentOpened", "\x09\x54"}, LegalCase{"TS", "TS"},
        LegalCase{"WipeoutToCome", records::wipeoutWin},
        // The last move took every white disc: a game the app was closed on before clearing.
        LegalCase{"FinishedByWipeout", std::string(records::wipeoutWin) + "\x21"},
        LegalCase{"EndsWithAPass", records::fullBoardLoss},
        LegalCase{"PlayerMustPassNext", records::playerMustPass},
        LegalCase{"ComputerMustPassNext", records::computerMustPass},
        LegalCase{"PassInTheMiddle", records::nobodyCanMove}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct DamagedCase {
    const char* name;
    std::string record;
    // Zero-based index of the byte that must be reported.
    std::size_t position;
};

class DamagedRecordTest : public ::testing::TestWithParam<DamagedCase> {};

// Where the player must pass, a move of the computer's written as the player's: a cell the
// other side could take, never one the side to move could.
std::string othersMoveInsteadOfAForcedPass() {
    Board board;
    replayRecord(board, records::playerMustPass);
    // The side is switched before the list is filled, so that the list holds the other side's
    // moves. Taking element 0 needs a record that leaves that side at least one move.
    board.toggleBlackToMove();
    board.fillVariantArr();
    return std::string(records::playerMustPass) + encodeMoveByte(board.variantArr()[0]);
}

TEST_P(DamagedRecordTest, IsRefusedAtItsFirstBadByte) {
    const auto fault = findRecordFault(GetParam().record);
    // The test has to stop here on an empty result, since the lines below read through it.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->position, GetParam().position) << fault->reason;
    EXPECT_FALSE(fault->reason.empty());
}

const std::string wipedOut = std::string(records::wipeoutWin) + "\x21";

// For a move, the high nibble times 8 plus the low one gives the cell: \x54 is 5 * 8 + 4 = 44, and
// \x33 is 27, where a starting disc lies. In \x80 the high nibble is 8 and in \x5A the low one is
// 10, both past 7. The zero byte needs an explicit length, as the literal would otherwise end at
// it. Where a byte is added to a longer record, the expected position is the old size, which is
// the added byte's index.
INSTANTIATE_TEST_SUITE_P(Records, DamagedRecordTest,
                         ::testing::Values(DamagedCase{"HighNibbleOffTheBoard", "\x54\x80", 1},
                                           DamagedCase{"LowNibbleOffTheBoard", "\x54\x5A", 1},
                                           DamagedCase{"ZeroByte", std::string("\x54\x00", 2), 1},
                                           DamagedCase{"CornerWithoutFlips", "\x08", 0},
                                           DamagedCase{"TakenCell", "\x54\x54", 1},
                                           DamagedCase{"StartingDiscCell", "\x33", 0},
                                           DamagedCase{"EmptyCellThatTurnsNothing", "\x54\x66", 1},
                                           DamagedCase{"PassWhileAMoveExisted", "\x54\x09", 1},
                                           DamagedCase{"PassAfterTheOpening", "\x09\x09", 1},
                                           DamagedCase{"OthersMoveInsteadOfAForcedPass",
                                                       othersMoveInsteadOfAForcedPass(),
                                                       std::string(records::playerMustPass).size()},
                                           DamagedCase{"MoveAfterAWipeout", wipedOut + "\x54",
                                                       wipedOut.size()},
                                           DamagedCase{"PassWhenNobodyCanMove",
                                                       std::string(records::nobodyCanMove) + "\x09",
                                                       std::string(records::nobodyCanMove).size()}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct FinishedCase {
    const char* name;
    std::string record;
    bool finished;
};

class FinishedRecordTest : public ::testing::TestWithParam<FinishedCase> {};

TEST_P(FinishedRecordTest, IsOverExactlyWhenNoSideCanGoOn) {
    EXPECT_EQ(isRecordFinished(GetParam().record), GetParam().finished);
}

// Adding \x21 to the wipeout record turns it from unfinished to finished. A due pass leaves the
// game open, while a position without moves for either side is over with no pass written.
INSTANTIATE_TEST_SUITE_P(
    Records, FinishedRecordTest,
    ::testing::Values(FinishedCase{"Empty", "", false},
                      FinishedCase{"OneMoveBeforeAWipeout", records::wipeoutWin, false},
                      FinishedCase{"Wipeout", wipedOut, true},
                      FinishedCase{"FullBoard", std::string(records::fullBoardLoss) + "\x77", true},
                      FinishedCase{"APassIsDue", records::playerMustPass, false},
                      FinishedCase{"NobodyCanMove", records::nobodyCanMove, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace reversi
