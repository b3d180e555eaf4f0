#include "core/Perft.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/MoveRecord.h"
#include "tests/core/BoardPicture.h"

namespace reversi {
namespace {

TEST(PerftTest, CountsFromTheStartingPosition) {
    const std::uint64_t known[] = {4, 12, 56, 244, 1396, 8200, 55092, 390216};
    const std::vector<std::uint64_t> counts = Perft::countsUpTo(Board(), 8);
    ASSERT_EQ(counts.size(), 8u);
    for (int depth = 1; depth <= 8; ++depth) {
        EXPECT_EQ(counts[static_cast<std::size_t>(depth - 1)], known[depth - 1])
            << "depth " << depth;
    }
}

TEST(PerftTest, DuplicatesCountOnce) {
    Board board;
    replayRecord(board, "TS");  // black's list names 42 and 26 twice
    EXPECT_EQ(Perft::count(board, 1), 5u);
}

TEST(PerftTest, PassIsAPlyAndAFinishedGameALeafAtAnyDepth) {
    // White cannot move, black can: the pass is one ply.
    const Board passing = test::boardFromPicture({"BW......", "........", "........", "........",
                                                  "........", "........", "........", "........"},
                                                 false);
    EXPECT_EQ(Perft::count(passing, 1), 1u);
    EXPECT_EQ(Perft::count(passing, 2), 1u);  // black's one move on 2
    // Black wiped out white: neither side moves; a leaf however deep the cut.
    const Board finished = test::boardFromPicture({"BBB.....", "........", "........", "........",
                                                   "........", "........", "........", "........"},
                                                  false);
    for (int depth = 0; depth <= 5; ++depth) {
        EXPECT_EQ(Perft::count(finished, depth), 1u);
    }
}

}  // namespace
}  // namespace reversi
