// The rules core against a plain bitboard move generator written here (and used nowhere in
// the game), measured in the same run so the core's speed reads as a ratio.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/CpuOpponent.h"
#include "core/Perft.h"
#include "core/SeededRandomBitSource.h"

namespace {

using reversi::Board;
using Bits = std::uint64_t;

// ---- The baseline: bitboards, bit i = cell i (x = i / 8, y = i % 8) ----

constexpr Bits notColumn0 = ~Bits{0x0101010101010101ull};
// Clears the cells that a step towards higher y would carry over the edge: unmasked, cell 7 at (0,
// 7) shifted by 1 would land on cell 8 at (1, 0), a false neighbour.
constexpr Bits notColumn7 = ~Bits{0x8080808080808080ull};

// One step in each of the eight directions; steps off the board vanish.
inline Bits step(Bits b, int direction) {
    switch (direction) {
        case 0:
            return (b & notColumn7) << 1;  // (0, 1)
        case 1:
            return (b & notColumn7) << 9;  // (1, 1)
        case 2:
            // A step along x alone needs no mask, because bits past either end of the 64-bit word
            // are shifted out.
            return b << 8;  // (1, 0)
        case 3:
            return (b & notColumn0) << 7;  // (1, -1)
        case 4:
            return (b & notColumn0) >> 1;  // (0, -1)
        case 5:
            return (b & notColumn0) >> 9;  // (-1, -1)
        case 6:
            return b >> 8;  // (-1, 0)
        default:
            return (b & notColumn7) >> 7;  // (-1, 1)
    }
}

// Finds the moves of all own discs at once: in each direction it spreads from them over adjoining
// opponent discs, and an empty cell just past such a run is a move. The result is a set of cells,
// so one reached from several directions counts once.
inline Bits bitboardMoves(Bits own, Bits opponent) {
    const Bits empty = ~(own | opponent);
    Bits moves = 0;
    for (int d = 0; d < 8; ++d) {
        Bits run = step(own, d) & opponent;
        // The first step and these five cover six opponent discs, the longest run that fits
        // between an own disc and an empty cell on a line of eight.
        for (int i = 0; i < 5; ++i) {
            run |= step(run, d) & opponent;
        }
        moves |= step(run, d) & empty;
    }
    return moves;
}

// Walks outward from the cell in each direction and keeps a run only if it ends on an own disc. A
// walk that leaves the board becomes 0, which fails both tests, so its run is dropped. The placed
// disc is not part of the result; callers add it themselves.
inline Bits bitboardFlips(Bits own, Bits opponent, int cell) {
    Bits flips = 0;
    const Bits placed = Bits{1} << cell;
    for (int d = 0; d < 8; ++d) {
        Bits run = 0;
        Bits at = step(placed, d);
        while ((at & opponent) != 0) {
            run |= at;
            at = step(at, d);
        }
        if ((at & own) != 0) {
            flips |= run;
        }
    }
    return flips;
}

// Counts the lines of play of the given depth by swapping the two sides after each turn. A pass
// uses up one ply, and a game that ends early counts as one line whatever depth is left.
std::uint64_t bitboardPerft(Bits own, Bits opponent, int depth) {
    if (depth == 0) {
        return 1;
    }
    Bits moves = bitboardMoves(own, opponent);
    if (moves == 0) {
        if (bitboardMoves(opponent, own) == 0) {
            return 1;
        }
        return bitboardPerft(opponent, own, depth - 1);
    }
    // With one ply left the moves are simply counted, not played. This must follow the pass check,
    // since a pass at depth 1 counts as 1 and not as 0 moves.
    if (depth == 1) {
        return static_cast<std::uint64_t>(std::popcount(moves));
    }
    std::uint64_t total = 0;
    while (moves != 0) {
        const int cell = std::countr_zero(moves);
        const Bits flips = bitboardFlips(own, opponent, cell);
        total += bitboardPerft(opponent & ~flips, own | flips | (Bits{1} << cell), depth - 1);
        // Clears the lowest set bit, the move just counted.
        moves &= moves - 1;
    }
    return total;
}

struct Sides {
    Bits own = 0;
    Bits opponent = 0;
};

// The bitboard functions know only the side to move and the other one, so the colours are sorted
// by turn here; with white to move, white becomes own.
Sides sidesOf(const Board& board) {
    Bits black = 0;
    Bits white = 0;
    for (int cell : board.blackDiscs()) {
        black |= Bits{1} << cell;
    }
    for (int cell : board.whiteDiscs()) {
        white |= Bits{1} << cell;
    }
    return board.blackToMove() ? Sides{black, white} : Sides{white, black};
}

// ---- Positions: the middle of seeded random games, with a choice worth making ----

// A random game stopped after the plies; nothing when it ended or stalled on the way.
std::optional<Board> playedTo(int plies, reversi::RandomBitSource& random) {
    Board board;
    for (int ply = 0; ply < plies; ++ply) {
        // The move list has to be refilled after each placed disc, as the checks and the choice
        // below read it.
        board.fillVariantArr();
        if (board.isGameOver() || board.variantArr().empty()) {
            return std::nullopt;
        }
        const auto& moves = board.variantArr();
        const int cell =
            moves[static_cast<int>(random.nextWord() % static_cast<unsigned>(moves.size()))];
        board.placeDisc(cell, reversi::DiscPlacement::still);
    }
    // Lists the moves of the final position too, so that callers can read variantArr() from the
    // returned board without filling it again.
    board.fillVariantArr();
    return board;
}

// The fixed seed gives the same five positions on every run, which keeps figures comparable. One
// generator serves all attempts, so a rejected game is followed by a different one instead of
// being repeated.
std::vector<Board> midGamePositions() {
    std::vector<Board> positions;
    reversi::SeededRandomBitSource random(2024);
    for (int plies : {20, 24, 28, 32, 36}) {
        for (;;) {
            const auto board = playedTo(plies, random);
            if (board && board->variantArr().size() >= 8) {
                positions.push_back(*board);
                break;
            }
        }
    }
    return positions;
}

// Built on the first call and shared afterwards. The benchmarks call this before their timed
// loops, so playing the random games is not measured.
const std::vector<Board>& positions() {
    static const std::vector<Board> all = midGamePositions();
    return all;
}

// ---- Benchmarks, in pairs: core/<name> and bitboard/<name> ----

void fillVariantArrCore(benchmark::State& state) {
    // A copy, because filling the list changes the board and the shared positions are const.
    Board board = positions()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        board.fillVariantArr();
        benchmark::DoNotOptimize(board.variantArr().size());
    }
}

void fillVariantArrBitboard(benchmark::State& state) {
    const Sides sides = sidesOf(positions()[static_cast<std::size_t>(state.range(0))]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bitboardMoves(sides.own, sides.opponent));
    }
}

// Every legal move of the position applied once to a copy, without animation.
void newTurnCore(benchmark::State& state) {
    const Board& board = positions()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        for (int cell : board.variantArr()) {
            // Each move needs a fresh board, so the copy is part of the measured time.
            Board copy = board;
            benchmark::DoNotOptimize(copy.newTurn(cell / 8, cell % 8, false));
            benchmark::DoNotOptimize(copy.blackCount());
        }
    }
}

void newTurnBitboard(benchmark::State& state) {
    const Board& board = positions()[static_cast<std::size_t>(state.range(0))];
    const Sides sides = sidesOf(board);
    for (auto _ : state) {
        // Walks the core's own move list, so both twins apply the same cells the same number of
        // times.
        for (int cell : board.variantArr()) {
            const Bits flips = bitboardFlips(sides.own, sides.opponent, cell);
            benchmark::DoNotOptimize(sides.own | flips | (Bits{1} << cell));
            benchmark::DoNotOptimize(sides.opponent & ~flips);
        }
    }
}

// The computer's whole turn at level 4: list the moves, score each entry, pick one.
void level4ChoiceCore(benchmark::State& state) {
    Board board = positions()[static_cast<std::size_t>(state.range(0))];
    // Seeded once, outside the loop, so successive iterations draw on from the sequence instead of
    // repeating one choice.
    reversi::SeededRandomBitSource random(7);
    for (auto _ : state) {
        board.fillVariantArr();
        benchmark::DoNotOptimize(reversi::CpuOpponent::chooseMove(board, 4, random));
    }
    state.counters["entries"] = board.variantArr().size();
}

// The baseline of a one-ply choice: generate the moves and apply each one.
void level4ChoiceBitboard(benchmark::State& state) {
    const Sides sides = sidesOf(positions()[static_cast<std::size_t>(state.range(0))]);
    for (auto _ : state) {
        Bits moves = bitboardMoves(sides.own, sides.opponent);
        int best = -1;
        while (moves != 0) {
            const int cell = std::countr_zero(moves);
            const Bits flips = bitboardFlips(sides.own, sides.opponent, cell);
            // Scores a move by the discs it flips and keeps only the best score, not its cell; -1
            // would remain if there were no move.
            best = std::max(best, std::popcount(flips));
            moves &= moves - 1;
        }
        benchmark::DoNotOptimize(best);
    }
}

void perftCore(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(reversi::Perft::count(Board(), 8));
    }
}

void perftBitboard(benchmark::State& state) {
    for (auto _ : state) {
        // In the cell numbering above, the side to move holds cells 28 and 35, (3, 4) and (4, 3),
        // and the opponent 27 and 36. This has to be the position of a new Board, or the two
        // counts would measure different trees.
        benchmark::DoNotOptimize(bitboardPerft(0x0000000810000000ull, 0x0000001008000000ull, 8));
    }
}

// The arguments are indexes into positions(), so this bound has to match the number of ply counts
// in midGamePositions().
void positionArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < 5; ++i) {
        b->Arg(i);
    }
}

BENCHMARK(fillVariantArrCore)->Name("core/fillVariantArr")->Apply(positionArgs);
BENCHMARK(fillVariantArrBitboard)->Name("bitboard/fillVariantArr")->Apply(positionArgs);
BENCHMARK(newTurnCore)->Name("core/newTurn")->Apply(positionArgs);
BENCHMARK(newTurnBitboard)->Name("bitboard/newTurn")->Apply(positionArgs);
BENCHMARK(level4ChoiceCore)->Name("core/level4Choice")->Apply(positionArgs);
BENCHMARK(level4ChoiceBitboard)->Name("bitboard/level4Choice")->Apply(positionArgs);
BENCHMARK(perftCore)->Name("core/perft8")->Unit(benchmark::kMillisecond);
BENCHMARK(perftBitboard)->Name("bitboard/perft8")->Unit(benchmark::kMillisecond);

// Prints the usual table, then each core figure as a multiple of its bitboard twin.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates such as means and failed runs are left out. A repeated run has the same
            // name and replaces the earlier figure, so the last one counts.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                nanoseconds_[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * multiplierToNanoseconds(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %14s %14s %8s\n", "core / bitboard", "core ns", "bitboard ns",
                    "ratio");
        // Pairs by name, argument included: "core/newTurn/3" loses its five-character prefix and
        // is looked up as "bitboard/newTurn/3". A benchmark whose twin did not run, for instance
        // because of a filter, gets no row.
        for (const auto& [name, coreNs] : nanoseconds_) {
            if (name.rfind("core/", 0) != 0) {
                continue;
            }
            const auto twin = nanoseconds_.find("bitboard/" + name.substr(5));
            if (twin == nanoseconds_.end() || twin->second <= 0.0) {
                continue;
            }
            std::printf("%-28s %14.1f %14.1f %8.1f\n", name.substr(5).c_str(), coreNs, twin->second,
                        coreNs / twin->second);
        }
    }

  private:
    // Reported times are in the unit of each benchmark, so they are brought to nanoseconds before
    // being compared: 2.5 ms becomes 2,500,000.
    static double multiplierToNanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }

    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from the arguments, so whatever is left is a mistake
    // and stops the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Colour is used only on a terminal, which keeps escape codes out of redirected output.
    RatioReporter reporter(isatty(STDOUT_FILENO) != 0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
