// The storm's judge of saved games: it must pass real games and name the first byte that the
// rules do not allow.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "core/Board.h"
#include "core/MoveByte.h"
#include "tests/e2e/support/RecordLegality.h"

namespace {

// A whole game played by rote (the k-th legal move, varying with k and the move number), each
// side passing when it has no move.
std::string wholeGame(int k) {
    reversi::Board board;
    std::string record;
    while (!board.isGameOver()) {
        board.fillVariantArr();
        if (board.variantArr().empty()) {
            reversi::Board other = board;
            other.toggleBlackToMove();
            other.fillVariantArr();
            if (other.variantArr().empty()) {
                break;
            }
            record += reversi::passByte;
            board.toggleBlackToMove();
            continue;
        }
        const auto& moves = board.variantArr();
        const int cell = moves[(k * 7 + static_cast<int>(record.size())) % moves.size()];
        record += reversi::encodeMoveByte(cell);
        board.newTurn(reversi::cellX(cell), reversi::cellY(cell), false);
    }
    return record;
}

// A game with a forced pass in it, and where the pass is.
std::pair<std::string, std::size_t> gameWithAPass() {
    for (int k = 0;; ++k) {
        const std::string record = wholeGame(k);
        if (const std::size_t pass = record.find(reversi::passByte); pass != std::string::npos) {
            return {record, pass};
        }
    }
}

// The same game with the pass replaced by a move of the side that had none.
std::string moveInsteadOfThePass() {
    auto [record, pass] = gameWithAPass();
    reversi::Board board;
    for (std::size_t i = 0; i < pass; ++i) {
        const auto byte = static_cast<unsigned char>(record[i]);
        board.newTurn(byte >> 4, byte & 0x0F, false);
    }
    for (int cell = 0; cell < reversi::cellCount; ++cell) {
        if (!board.isOccupied(cell)) {
            record[pass] = reversi::encodeMoveByte(cell);
            break;
        }
    }
    return record.substr(0, pass + 1);
}

struct Case {
    const char* name;
    std::string record;
    bool opponentMayOpen;
    // Empty for a legal record; otherwise a part of the reason.
    std::string reason;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class RecordLegality : public testing::TestWithParam<Case> {};

TEST_P(RecordLegality, JudgesTheRecord) {
    const Case& c = GetParam();
    const std::string why = recordIllegality(c.record, c.opponentMayOpen);
    if (c.reason.empty()) {
        EXPECT_EQ(why, "");
    } else {
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordLegality,
    testing::Values(Case{"Empty", "", false, ""}, Case{"TwoMoves", "\x54\x53", false, ""},
                    Case{"OpponentOpens", "\x09\x54", true, ""},
                    Case{"WholeGame", wholeGame(0), false, ""},
                    Case{"ForcedPass", gameWithAPass().first, false, ""},
                    Case{"MoveAfterAForcedPass", moveInsteadOfThePass(), false, "is no legal move"},
                    Case{"OpponentOpensWithoutAColourChoice", "\x09\x54", false, "byte 0 (0x09)"},
                    Case{"CellTakenAlready", "\x54\x54", false, "byte 1: cell 44 is already taken"},
                    Case{"ZeroByte", std::string("\x00\x54", 2), false,
                         "byte 0: 0x00 names no cell"},
                    Case{"PassWhileHavingAMove", "\x54\x09", false,
                         "byte 1: a pass while the side to move had a legal move"},
                    Case{"NoMeaning", "\x54\x8a", false, "byte 1: 0x8a names no cell"},
                    Case{"AfterTheEnd", wholeGame(0) + "\x09", false, "after the end of the game"}),
    [](const testing::TestParamInfo<Case>& record) { return std::string(record.param.name); });

TEST(RecordLegalityHex, DecodesTheStatesHexAndRefusesAnythingElse) {
    EXPECT_EQ(bytesFromHex("0954Ab"), std::string("\x09\x54\xab"));
    EXPECT_EQ(bytesFromHex("095"), "");
    EXPECT_EQ(bytesFromHex("0x54"), "");
}

}  // namespace
