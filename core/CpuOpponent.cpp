/*
 * Scores each candidate one move deep for the side to move. The board's disc lists are packed into
 * two 64-bit sets, and the candidate is played on those sets, so the Board itself is never
 * touched. An evaluation copies the level's weight table, lets the corner, edge and corner-run
 * rules change it in a fixed order, then sums it over both sides' discs and subtracts a frontier
 * term. The public functions clamp the level first, because everything below them indexes the
 * tables with it directly.
 */
#include "core/CpuOpponent.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "core/BoardGeometry.h"
#include "core/CpuLevels.h"

namespace reversi {

namespace {

using Bits = std::uint64_t;

constexpr Bits bit(int cell) {
    return Bits{1} << cell;
}

constexpr Bits columnMask(int y) {
    return Bits{0x0101010101010101ull} << y;
}

// Every disc one step away in the direction (dx, dy); steps that would leave the board vanish.
constexpr Bits shifted(Bits discs, int dx, int dy) {
    // Without the mask a disc at y = 7 would wrap into the next row: cell 7 moved by dy = 1 would
    // land on cell 8. Steps in x need none, as their bits fall off the end of the word.
    if (dy == 1) {
        discs &= ~columnMask(7);
    } else if (dy == -1) {
        discs &= ~columnMask(0);
    }
    const int delta = dx * 8 + dy;
    return delta > 0 ? discs << delta : discs >> -delta;
}

// The four edges as read by the edge rules, position 0 to 7 in increasing cell order.
constexpr int row0[8] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int row7[8] = {56, 57, 58, 59, 60, 61, 62, 63};
constexpr int column0[8] = {0, 8, 16, 24, 32, 40, 48, 56};
constexpr int column7[8] = {7, 15, 23, 31, 39, 47, 55, 63};

// The edge-approach checks run column 0, column 7, row 0, row 7.
constexpr const int* penaltyEdges[4] = {column0, column7, row0, row7};
constexpr const int* allEdges[4] = {row0, row7, column0, column7};

struct CornerNeighbours {
    int corner;
    int neighbours[3];
};
constexpr CornerNeighbours cornerNeighbours[4] = {
    {0, {1, 8, 9}}, {56, {48, 49, 57}}, {7, {6, 14, 15}}, {63, {54, 55, 62}}};

struct CSquare {
    int corner;
    int twoAway;
    int cSquare;
};
constexpr CSquare cSquares[8] = {{0, 16, 8},   {56, 40, 48}, {0, 2, 1},    {7, 5, 6},
                                 {63, 61, 62}, {56, 58, 57}, {63, 47, 55}, {7, 23, 15}};

using WeightBoard = decltype(CpuEvaluation::weightBoard);

// Unfolds the mirrored quarters at compile time, so an evaluation starts with a plain array copy.
constexpr std::array<WeightBoard, 5> makeFullTables() {
    std::array<WeightBoard, 5> tables{};
    for (int level = 0; level < 5; ++level) {
        for (int cell = 0; cell < 64; ++cell) {
            tables[static_cast<std::size_t>(level)][static_cast<std::size_t>(cell)] =
                CpuLevels::weight(level, cell);
        }
    }
    return tables;
}
constexpr std::array<WeightBoard, 5> fullTables = makeFullTables();

// The position as the side to move sees it.
struct Sides {
    Bits own = 0;
    Bits opponent = 0;
    bool ownIsBlack = true;
};

Sides sidesOf(const Board& board) {
    Sides sides;
    sides.ownIsBlack = board.blackToMove();
    Bits black = 0;
    Bits white = 0;
    for (int cell : board.blackDiscs()) {
        black |= bit(cell);
    }
    for (int cell : board.whiteDiscs()) {
        white |= bit(cell);
    }
    sides.own = sides.ownIsBlack ? black : white;
    sides.opponent = sides.ownIsBlack ? white : black;
    return sides;
}

// Walks outwards over opponent discs and keeps a run only if an own disc closes it. Playing cell 0
// with opponent discs on 1 and 2 flips both if 3 is own, and neither if 3 is empty.
Bits flipsOf(const Sides& before, int cell) {
    Bits flips = 0;
    for (int d = 0; d < 8; ++d) {
        const int dx = stepArr[2 * d];
        const int dy = stepArr[2 * d + 1];
        int x = cellX(cell) + dx;
        int y = cellY(cell) + dy;
        Bits run = 0;
        while (isOnBoard(x, y) && (before.opponent & bit(cellIndex(x, y))) != 0) {
            run |= bit(cellIndex(x, y));
            x += dx;
            y += dy;
        }
        if (run != 0 && isOnBoard(x, y) && (before.own & bit(cellIndex(x, y))) != 0) {
            flips |= run;
        }
    }
    return flips;
}

// Pairs (disc of the side, empty neighbour on the board).
int frontierCount(Bits discs, Bits emptyCells) {
    int count = 0;
    for (int d = 0; d < 8; ++d) {
        count += std::popcount(shifted(discs, stepArr[2 * d], stepArr[2 * d + 1]) & emptyCells);
    }
    return count;
}

// One edge-approach check of the square at position p, looking towards the far end in
// direction step (+1 forward, -1 backward), on the position before the move.
void applyEdgeApproach(const int* edge, int p, int step, const Sides& before,
                       WeightBoard& weights) {
    const Bits occupied = before.own | before.opponent;
    const int square = edge[p];
    const int behind = edge[p - step];
    const int ahead = edge[p + step];
    // Judged only if the square is empty, the one ahead is taken and the one behind holds no
    // opponent disc. The caller keeps p within 1 to 6 so that both neighbours exist.
    if ((occupied & bit(square)) != 0 || (before.opponent & bit(behind)) != 0 ||
        (occupied & bit(ahead)) == 0) {
        return;
    }
    // Ends true when own discs, perhaps after opponent ones, run up to an empty square or the
    // edge's end. Own then opponent ends false, as do opponent discs alone.
    bool ownFollows = false;
    for (int i = p + step; i >= 0 && i <= 7; i += step) {
        const Bits here = bit(edge[i]);
        if ((before.own & here) != 0) {
            ownFollows = true;
        } else if ((before.opponent & here) != 0) {
            if (ownFollows) {
                ownFollows = false;
                break;
            }
        } else {
            break;
        }
    }
    if (!ownFollows) {
        auto& weight = weights[static_cast<std::size_t>(square)];
        // The absolute value keeps the result at -240 or below, and a square failing in both
        // directions sinks twice: 169 becomes -409, then -649.
        weight = -240 - std::abs(weight);
    }
}

// A run of two or more own discs along an edge is safe from being taken back when it is
// followed by an empty square or reaches the edge's end: it weighs 100 a square.
void applyEdgeRuns(const int* edge, Bits ownAfter, Bits emptyAfter, WeightBoard& weights) {
    int position = 0;
    while (position < 8) {
        if ((ownAfter & bit(edge[position])) == 0) {
            ++position;
            continue;
        }
        int end = position;
        while (end + 1 < 8 && (ownAfter & bit(edge[end + 1])) != 0) {
            ++end;
        }
        // Testing end == 7 first keeps edge[end + 1] in range. Own discs on 2 and 3 weigh 100 each
        // if 4 is empty, and keep their weights if the opponent holds 4.
        const bool safeEnd = end == 7 || (emptyAfter & bit(edge[end + 1])) != 0;
        if (end > position && safeEnd) {
            for (int i = position; i <= end; ++i) {
                weights[static_cast<std::size_t>(edge[i])] = 100;
            }
        }
        position = end + 1;
    }
}

// Adds the bonus to the squares walked from a corner while they test as black exactly when
// the corner does; an empty square tests as not black. Returns whether all six inner squares
// were passed.
bool walkCornerRun(const int (&squares)[6], bool cornerBlack, Bits blackAfter, int bonus,
                   WeightBoard& weights) {
    for (int square : squares) {
        // An empty square stops a black corner's walk but not a white corner's. A bonus left on an
        // empty square never reaches the score, since weightSum visits discs only.
        if (((blackAfter & bit(square)) != 0) != cornerBlack) {
            return false;
        }
        weights[static_cast<std::size_t>(square)] += bonus;
    }
    return true;
}

constexpr int row0FromCorner0[6] = {1, 2, 3, 4, 5, 6};
constexpr int column0FromCorner0[6] = {8, 16, 24, 32, 40, 48};
constexpr int row7FromCorner63[6] = {62, 61, 60, 59, 58, 57};
constexpr int column7FromCorner63[6] = {55, 47, 39, 31, 23, 15};
constexpr int row0FromCorner7[6] = {6, 5, 4, 3, 2, 1};
constexpr int column7FromCorner7[6] = {15, 23, 31, 39, 47, 55};
constexpr int column0FromCorner56[6] = {48, 40, 32, 24, 16, 8};
constexpr int row7FromCorner56[6] = {57, 58, 59, 60, 61, 62};

void applyCornerRuns(Bits occupiedAfter, Bits blackAfter, int bonus, WeightBoard& weights) {
    auto isBlack = [blackAfter](int cell) { return (blackAfter & bit(cell)) != 0; };
    auto occupied = [occupiedAfter](int cell) { return (occupiedAfter & bit(cell)) != 0; };
    bool row0Passed = false;
    bool column0Passed = false;
    // Corner 0 comes before 7 and 56 because its two flags decide whether row 0 and column 0 are
    // walked again from the far end; a second full walk would add the bonus twice.
    if (occupied(0)) {
        weights[0] += bonus;
        row0Passed = walkCornerRun(row0FromCorner0, isBlack(0), blackAfter, bonus, weights);
        column0Passed = walkCornerRun(column0FromCorner0, isBlack(0), blackAfter, bonus, weights);
    }
    if (occupied(63)) {
        weights[63] += bonus;
        walkCornerRun(row7FromCorner63, isBlack(63), blackAfter, bonus, weights);
        walkCornerRun(column7FromCorner63, isBlack(63), blackAfter, bonus, weights);
    }
    if (occupied(7)) {
        weights[7] += bonus;
        if (!row0Passed) {
            walkCornerRun(row0FromCorner7, isBlack(7), blackAfter, bonus, weights);
        }
        walkCornerRun(column7FromCorner7, isBlack(7), blackAfter, bonus, weights);
    }
    if (occupied(56)) {
        weights[56] += bonus;
        if (!column0Passed) {
            walkCornerRun(column0FromCorner56, isBlack(56), blackAfter, bonus, weights);
        }
        walkCornerRun(row7FromCorner56, isBlack(56), blackAfter, bonus, weights);
    }
}

int weightSum(Bits discs, const WeightBoard& weights) {
    int sum = 0;
    while (discs != 0) {
        sum += weights[static_cast<std::size_t>(std::countr_zero(discs))];
        discs &= discs - 1;
    }
    return sum;
}

void evaluateCandidate(const Sides& before, int cell, int level, CpuEvaluation& result) {
    // An index off the board gives an all-zero result and never reaches the shifts in bit().
    if (!isCell(cell)) {
        result = {};
        return;
    }
    const Bits flips = flipsOf(before, cell);
    const Bits ownAfter = before.own | bit(cell) | flips;
    const Bits opponentAfter = before.opponent & ~flips;
    const Bits occupiedAfter = ownAfter | opponentAfter;
    const Bits emptyAfter = ~occupiedAfter;
    const Bits blackAfter = before.ownIsBlack ? ownAfter : opponentAfter;

    result.ownFrontier = frontierCount(ownAfter, emptyAfter);
    result.opponentFrontier = frontierCount(opponentAfter, emptyAfter);

    WeightBoard& weights = result.weightBoard;
    // A copy, so the rules below can change weights without touching the shared table, and nothing
    // from an earlier candidate survives.
    weights = fullTables[static_cast<std::size_t>(level)];

    // Once either side holds a corner, the three squares around it lose their table weight, good
    // or bad; later rules may still change the two on the edges.
    for (const auto& entry : cornerNeighbours) {
        if ((occupiedAfter & bit(entry.corner)) != 0) {
            for (int neighbour : entry.neighbours) {
                weights[static_cast<std::size_t>(neighbour)] = 0;
            }
        }
    }

    if (level == 4) {
        for (const auto& entry : cSquares) {
            const bool cornerAreaEmpty =
                (emptyAfter & bit(entry.corner)) != 0 && (emptyAfter & bit(entry.twoAway)) != 0;
            const bool newlyOwn =
                (ownAfter & bit(entry.cSquare)) != 0 && (before.own & bit(entry.cSquare)) == 0;
            if (cornerAreaEmpty && newlyOwn) {
                weights[static_cast<std::size_t>(entry.cSquare)] = 90;
            }
        }
        // These checks read the position before the move and mark empty squares only, so among
        // them just the square being played can hold a disc when the weights are summed.
        for (const int* edge : penaltyEdges) {
            for (int p = 1; p <= 6; ++p) {
                applyEdgeApproach(edge, p, +1, before, weights);
            }
        }
        for (const int* edge : penaltyEdges) {
            for (int p = 6; p >= 2; --p) {
                applyEdgeApproach(edge, p, -1, before, weights);
            }
        }
    }

    // Runs after the penalties because it overwrites: a played square at -409 that joins a safe
    // run weighs 100 instead.
    for (const int* edge : allEdges) {
        applyEdgeRuns(edge, ownAfter, emptyAfter, weights);
    }

    // Comes last because it adds to what the others assigned; at level 4 a run square of 100 rises
    // to 120, which the edge runs would otherwise reset to 100.
    applyCornerRuns(occupiedAfter, blackAfter, CpuLevels::cornerRunBonus[level], weights);

    result.ownWeight = weightSum(ownAfter, weights);
    result.opponentWeight = weightSum(opponentAfter, weights);
    // Having more frontier pairs than the opponent costs points: at level 0, two more take off
    // 624.
    result.score =
        result.ownWeight - result.opponentWeight -
        CpuLevels::frontierFactors[level] * (result.ownFrontier - result.opponentFrontier);
}

int scoreOf(const Sides& before, int cell, int level) {
    CpuEvaluation evaluation;
    evaluateCandidate(before, cell, level, evaluation);
    return evaluation.score;
}

}  // namespace

int CpuOpponent::evaluate(const Board& board, int cell, int level) {
    return scoreOf(sidesOf(board), cell, CpuLevels::clamp(level));
}

CpuEvaluation CpuOpponent::explain(const Board& board, int cell, int level) {
    CpuEvaluation evaluation;
    evaluateCandidate(sidesOf(board), cell, CpuLevels::clamp(level), evaluation);
    return evaluation;
}

std::vector<int> CpuOpponent::scoreVariantArr(const Board& board, int level) {
    const Sides sides = sidesOf(board);
    const int clamped = CpuLevels::clamp(level);
    std::vector<int> scores;
    scores.reserve(static_cast<std::size_t>(board.variantArr().size()));
    for (int cell : board.variantArr()) {
        scores.push_back(scoreOf(sides, cell, clamped));
    }
    return scores;
}

std::optional<CpuChoice> CpuOpponent::chooseMove(const Board& board, int level,
                                                 RandomBitSource& random) {
    const Board::VariantList& variants = board.variantArr();
    if (variants.empty()) {
        return std::nullopt;
    }
    const Sides sides = sidesOf(board);
    const int clamped = CpuLevels::clamp(level);
    CpuChoice best;
    for (int i = 0; i < variants.size(); ++i) {
        const int score = scoreOf(sides, variants[i], clamped);
        // The first entry is taken whatever its score, since all scores may be negative and best
        // starts at 0.
        if (i == 0 || score > best.score) {
            best = {i, variants[i], score};
        }
        // Every entry level with the best so far, the new best included, gets a coin flip;
        // so among equals each later entry displaces the earlier with probability one half.
        if (score == best.score && random.nextBit()) {
            // For a new best this rewrites the same values, yet the bit is still drawn; skipping
            // that draw would shift a seeded source's sequence and could change later picks.
            best = {i, variants[i], score};
        }
    }
    return best;
}

}  // namespace reversi
