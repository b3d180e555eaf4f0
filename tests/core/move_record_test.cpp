/*
 * Checks the one-byte move format and the two ways of reading a record of such bytes:
 * replayRecord, which plays it onto a Board, and getArrByData, which returns a summary for a
 * preview. A byte carries x in its high half and y in its low half, with special values for cell 0
 * and for a pass. The replay also reports ignored bytes and whose turn it is, which follows from
 * the record's length, while the side to move follows from the bytes that have a meaning. The last
 * test plays random games and requires both readers to agree with the live board.
 */
#include "core/MoveRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/MoveByte.h"
#include "core/SeededRandomBitSource.h"
#include "tests/core/BoardPicture.h"

namespace reversi {
namespace {

using test::cellsOf;
using ::testing::ElementsAre;

TEST(MoveByteTest, EncodesXHighAndYLowWithTheCornerByteForCellZero) {
    // Cell 44 is x = 5, y = 4, so the byte is 0x54, the letter T.
    EXPECT_EQ(encodeMoveByte(44), 'T');
    EXPECT_EQ(encodeMoveByte(43), 'S');
    // Plain encoding would give a zero byte here, which would end a record that is read as a C
    // string.
    EXPECT_EQ(encodeMoveByte(0), cornerByte);
    EXPECT_EQ(encodeMoveByte(7), '\x07');
    EXPECT_EQ(encodeMoveByte(63), '\x77');
    for (int cell = 0; cell < 64; ++cell) {
        const auto meaning =
            decodeMoveByte(static_cast<unsigned char>(encodeMoveByte(cell)), false);
        EXPECT_EQ(meaning.kind, MoveByteMeaning::Kind::move);
        EXPECT_EQ(meaning.cell, cell);
    }
}

TEST(MoveByteTest, BytesWithoutMeaningAreUndefined) {
    // A low half of 8 or 9 has a meaning only when the high half is 0: 0x08 is cell 0 but 0x18 is
    // nothing. Either half above the board, as in 0x0A or 0x80, is undefined too.
    for (unsigned char byte : {0x0A, 0x0F, 0x18, 0x19, 0x1A, 0x78, 0x80, 0x88, 0xFF}) {
        EXPECT_EQ(decodeMoveByte(byte, false).kind, MoveByteMeaning::Kind::undefined)
            << static_cast<int>(byte);
    }
    // The same byte has two meanings, and the flag for the start of the record tells them apart.
    EXPECT_EQ(decodeMoveByte(0x09, true).kind, MoveByteMeaning::Kind::opponentOpens);
    EXPECT_EQ(decodeMoveByte(0x09, false).kind, MoveByteMeaning::Kind::pass);
}

// A record with the lists, side and turn it must lead to. The lists are compared in order, not
// just by content.
struct ReplayCase {
    const char* name;
    std::string record;
    std::vector<int> black;
    std::vector<int> white;
    bool blackToMove;
    bool yourTurn;
};

class ReplayTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayTest, RebuildsListsSideAndTurn) {
    const ReplayCase& c = GetParam();
    Board board;
    const ReplayResult result = replayRecord(board, c.record);
    EXPECT_EQ(cellsOf(board.blackDiscs()), c.black);
    EXPECT_EQ(cellsOf(board.whiteDiscs()), c.white);
    EXPECT_EQ(board.blackToMove(), c.blackToMove);
    // The turn depends on the number of bytes: an even length, zero included, means it is yours.
    EXPECT_EQ(result.yourTurn, c.yourTurn);
    EXPECT_EQ(result.ignoredBytes, 0);
}

// An opening 0x09 adds to the length but leaves black to move, while the same byte after a move
// hands the side over.
INSTANTIATE_TEST_SUITE_P(
    Records, ReplayTest,
    ::testing::Values(ReplayCase{"Empty", "", {28, 35}, {27, 36}, true, true},
                      ReplayCase{"TS", "TS", {28, 44, 36}, {27, 43, 35}, true, true},
                      ReplayCase{"OpponentOpensOnly", "\x09", {28, 35}, {27, 36}, true, false},
                      ReplayCase{
                          "OpponentOpensOn44", "\x09\x54", {28, 35, 44, 36}, {27}, false, true},
                      // A pass in the middle hands the turn over and changes no disc.
                      ReplayCase{"PassInTheMiddle", "T\x09", {28, 35, 44, 36}, {27}, true, true},
                      ReplayCase{"CornerByte", "\x08", {28, 35, 0}, {27, 36}, false, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReplayTest, BytesWithoutMeaningStillHandOverTheTurnButNotTheSide) {
    Board board;
    // The explicit length fixes the record at three bytes, two of them without meaning.
    const ReplayResult result = replayRecord(board, std::string("\x80T\x1A", 3));
    EXPECT_EQ(result.ignoredBytes, 2);
    EXPECT_FALSE(result.yourTurn);      // three bytes: odd length
    EXPECT_FALSE(board.blackToMove());  // only the move on 44 handed the side over
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 35, 44, 36));
}

TEST(ReplayTest, MoveOntoATakenCellIsIgnored) {
    Board board;
    const ReplayResult result = replayRecord(board, "TT");
    // The second T decodes to a valid cell, yet it counts as ignored because the first one already
    // filled 44.
    EXPECT_EQ(result.ignoredBytes, 1);
    EXPECT_EQ(board.discs().size(), 5);
    EXPECT_THAT(cellsOf(board.blackDiscs()), ElementsAre(28, 35, 44, 36));
}

TEST(GetArrByDataTest, DecodesTSForAPreview) {
    const auto summary = getArrByData("TS");
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->blackCount, 3);
    EXPECT_EQ(summary->whiteCount, 3);
    EXPECT_TRUE(summary->blackToMove);
    // Black discs come first and then white ones, each in the order of the board's own lists: 28,
    // 44, 36 and then 27, 43, 35.
    EXPECT_THAT(summary->checkers,
                ElementsAre(ReversiChecker{3, 4, true}, ReversiChecker{5, 4, true},
                            ReversiChecker{4, 4, true}, ReversiChecker{3, 3, false},
                            ReversiChecker{5, 3, false}, ReversiChecker{4, 3, false}));
}

TEST(GetArrByDataTest, NullRecordGivesNothingAndEmptyRecordTheStart) {
    // A null pointer means there is no record, which is different from an empty record of a game
    // not yet begun.
    EXPECT_FALSE(getArrByData(nullptr).has_value());
    const auto summary = getArrByData("");
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->blackCount, 2);
    EXPECT_EQ(summary->whiteCount, 2);
    EXPECT_TRUE(summary->blackToMove);
}

TEST(GetArrByDataTest, SkipsUndefinedBytesWithoutHandingOver) {
    const auto withJunk = getArrByData("\xFFT\x1A\x8F");
    const auto clean = getArrByData("T");
    ASSERT_TRUE(withJunk && clean);
    // One real move among three undefined bytes must give the same picture and side as that move
    // alone.
    EXPECT_EQ(withJunk->checkers, clean->checkers);
    EXPECT_EQ(withJunk->blackToMove, clean->blackToMove);
}

// Whole games recorded as the scene records them (moves and passes) decode the same through
// the preview path as through the replay.
TEST(GetArrByDataTest, AgreesWithTheReplayOnRecordedGames) {
    SeededRandomBitSource random(77);
    for (int game = 0; game < 100; ++game) {
        Board board;
        std::string record;
        if (random.nextBit()) {
            // The board is not touched, because an opening pass byte leaves black to move.
            record += passByte;  // the opponent opens
        }
        while (!board.isGameOver()) {
            board.fillVariantArr();
            if (board.variantArr().empty()) {
                // A copy is used to look at the other side, so the game itself keeps its turn and
                // list.
                Board other = board;
                other.toggleBlackToMove();
                other.fillVariantArr();
                if (other.variantArr().empty()) {
                    // isGameOver is still false when both sides are stuck, so without this exit
                    // the loop would add passes for ever.
                    break;
                }
                // The start position has moves, so this byte is never first in the record and
                // cannot be taken for an opponent's opening.
                record += passByte;
                board.toggleBlackToMove();
                continue;
            }
            const int cell = board.variantArr()[static_cast<int>(
                random.nextWord() % static_cast<unsigned>(board.variantArr().size()))];
            record += encodeMoveByte(cell);
            // placeDisc also hands the side over, so no toggle follows as it does after a pass.
            board.placeDisc(cell, DiscPlacement::still);
        }
        Board replayed;
        const ReplayResult result = replayRecord(replayed, record);
        EXPECT_EQ(result.ignoredBytes, 0);
        // Equal lists mean equal order as well, so the replay has to place and turn discs in the
        // same sequence as the game.
        EXPECT_EQ(replayed.discs(), board.discs());
        EXPECT_EQ(replayed.blackDiscs(), board.blackDiscs());
        EXPECT_EQ(replayed.whiteDiscs(), board.whiteDiscs());
        EXPECT_EQ(replayed.blackToMove(), board.blackToMove());
        const auto summary = getArrByData(record.c_str());
        ASSERT_TRUE(summary.has_value());
        // Built straight from the played board, this is the reference for the summary decoded from
        // bytes alone.
        const BoardSummary expected = summarizeBoard(board);
        EXPECT_EQ(summary->checkers, expected.checkers);
        EXPECT_EQ(summary->blackToMove, expected.blackToMove);
        EXPECT_EQ(summary->blackCount + summary->whiteCount, board.discs().size());
    }
}

}  // namespace
}  // namespace reversi
