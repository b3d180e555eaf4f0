/*
 * Keeps a reversi position as ordered disc lists and applies the rules to it. Each rule walk first
 * spreads the colour lists over a 64-cell grid, so that it can look up a colour by index, then
 * follows the eight directions of `stepArr`. newTurn interprets the coordinates and leaves the
 * move to placeDisc, which changes lists and grid together, reports to the presenter and passes
 * the turn. The list of legal moves is not kept up to date by a move: fillVariantArr has to be
 * called again after each change of position or side.
 */
#include "core/Board.h"

#include <algorithm>

#include "core/BoardGeometry.h"

namespace reversi {

namespace {

// As x * 8 + y, 27 is (3, 3) and 36 is (4, 4), while 28 is (3, 4) and 35 is (4, 3): the four
// centre cells, each colour on a diagonal.
constexpr int startWhite[] = {27, 36};
constexpr int startBlack[] = {28, 35};

}  // namespace

Board::Board() {
    newStaticGame();
}

Board::Grid Board::grid() const {
    Grid cells{};
    for (int cell : blackDiscs_) {
        cells[static_cast<std::size_t>(cell)] = black;
    }
    for (int cell : whiteDiscs_) {
        cells[static_cast<std::size_t>(cell)] = white;
    }
    return cells;
}

// Does not check the cell: callers make sure it is on the board and free, or a disc would stand in
// the lists twice.
void Board::addDisc(int cell, bool isBlackDisc, BoardPresenter& presenter) {
    presenter.applyColourLook(cell, isBlackDisc);
    (isBlackDisc ? blackDiscs_ : whiteDiscs_).push_back(cell);
    discs_.push_back(cell);
}

Board Board::fromLists(std::span<const int> blackCells, std::span<const int> whiteCells,
                       bool blackToMove) {
    Board board;
    // The constructor has already set up the starting position, so its four discs are removed
    // first.
    board.discs_.clear();
    board.blackDiscs_.clear();
    board.whiteDiscs_.clear();
    board.blackToMove_ = blackToMove;
    auto add = [&board](std::span<const int> cells, bool isBlackDisc) {
        for (int cell : cells) {
            // Black is added first, so a cell named in both lists stays black.
            if (isCell(cell) && !board.isOccupied(cell)) {
                board.addDisc(cell, isBlackDisc, BoardPresenter::none());
            }
        }
    };
    add(blackCells, true);
    add(whiteCells, false);
    return board;
}

void Board::newStaticGame(BoardPresenter& presenter) {
    blackToMove_ = true;
    discs_.clear();
    blackDiscs_.clear();
    whiteDiscs_.clear();
    for (int cell : startWhite) {
        addDisc(cell, false, presenter);
    }
    for (int cell : startBlack) {
        addDisc(cell, true, presenter);
    }
    presenter.showStartPosition(discs_);
}

// Walks outwards from each own disc over opponent discs to the first empty cell. From the start,
// black's disc 28 finds 44 and then 26, and disc 35 finds 37 and then 19.
void Board::fillVariantArr() {
    variantArr_.clear();
    const Grid cells = grid();
    const unsigned char own = blackToMove_ ? black : white;
    const DiscList ownDiscs = blackToMove_ ? blackDiscs_ : whiteDiscs_;
    for (int from : ownDiscs) {
        for (int d = 0; d < 8; ++d) {
            const int dx = stepArr[2 * d];
            const int dy = stepArr[2 * d + 1];
            int x = cellX(from) + dx;
            int y = cellY(from) + dy;
            bool seenOpponent = false;
            while (isOnBoard(x, y)) {
                const unsigned char here = cells[static_cast<std::size_t>(cellIndex(x, y))];
                if (here == own) {
                    break;
                }
                if (here == empty) {
                    // An empty cell directly beside the own disc brackets nothing and is no move.
                    if (seenOpponent) {
                        variantArr_.push_back(cellIndex(x, y));
                    }
                    break;
                }
                seenOpponent = true;
                x += dx;
                y += dy;
            }
        }
    }
}

float Board::newTurn(int x, int y, bool animate, BoardPresenter& presenter) {
    // Without this case the index formula would turn (0, 8) into 8, which is the cell (1, 0).
    if (x == 0 && y == 8) {
        y = 0;
    } else if (x == 0 && y == 9) {
        toggleBlackToMove();
        return 0.0f;
    } else if (!isOnBoard(x, y)) {
        return 0.0f;
    }
    const int cell = cellIndex(x, y);
    if (isOccupied(cell)) {
        return 0.0f;
    }
    // Neither this method nor placeDisc asks whether the move turns a disc; the caller has to know
    // that it is legal.
    const float flipsEnd =
        placeDisc(cell, animate ? DiscPlacement::afterDelay : DiscPlacement::still, presenter);
    if (animate && isGameOver()) {
        presenter.presentGameOver(flipsEnd);
    }
    return flipsEnd;
}

// The number of opponent discs next to the cell in direction (dx, dy) that an own disc closes
// off; 0 when the run meets an empty cell or the edge.
int Board::bracketedRun(const Grid& cells, int cell, int dx, int dy, unsigned char own,
                        unsigned char opponent) {
    // From the start, black at 26 looking along (0, 1) passes white on 27 and meets black on 28,
    // so the run is 1.
    int x = cellX(cell) + dx;
    int y = cellY(cell) + dy;
    int runLength = 0;
    while (isOnBoard(x, y) && cells[static_cast<std::size_t>(cellIndex(x, y))] == opponent) {
        ++runLength;
        x += dx;
        y += dy;
    }
    const bool closed = isOnBoard(x, y) && cells[static_cast<std::size_t>(cellIndex(x, y))] == own;
    return closed ? runLength : 0;
}

float Board::placeDisc(int cell, DiscPlacement placement, BoardPresenter& presenter) {
    if (!isCell(cell) || isOccupied(cell)) {
        return 0.0f;
    }
    const bool moverBlack = blackToMove_;
    const bool animate = placement != DiscPlacement::still;
    Grid cells = grid();
    const unsigned char own = moverBlack ? black : white;
    const unsigned char opponent = moverBlack ? white : black;
    DiscList& ownList = moverBlack ? blackDiscs_ : whiteDiscs_;
    DiscList& opponentList = moverBlack ? whiteDiscs_ : blackDiscs_;

    addDisc(cell, moverBlack, presenter);
    // The grid was copied before the disc was added, so it is brought up to date by hand, here and
    // at each flip.
    cells[static_cast<std::size_t>(cell)] = own;
    presenter.presentPlacedDisc(cell, placement);

    float flipsEnd = 0.0f;
    for (int d = 0; d < 8; ++d) {
        const int dx = stepArr[2 * d];
        const int dy = stepArr[2 * d + 1];
        const int runLength = bracketedRun(cells, cell, dx, dy, own, opponent);
        for (int k = 0; k < runLength; ++k) {
            const int flipped = cellIndex(cellX(cell) + (k + 1) * dx, cellY(cell) + (k + 1) * dy);
            // A turned disc goes to the end of its new colour list, which affects the order of
            // later legal moves. `discs_` keeps its place, as it records placement alone.
            opponentList.remove(flipped);
            ownList.push_back(flipped);
            cells[static_cast<std::size_t>(flipped)] = own;
            if (animate) {
                // k counts outwards from 0 for the disc next to the placed one. The result is the
                // latest end among all runs, not their sum.
                flipsEnd = std::max(flipsEnd, presenter.presentFlip(flipped, k, moverBlack));
            } else {
                presenter.applyColourLook(flipped, moverBlack);
            }
        }
    }
    // The turn passes even if the other side cannot move; that side's pass is a separate
    // newTurn(0, 9).
    toggleBlackToMove();
    return flipsEnd;
}

// Counts with the same walk that placeDisc uses, so the two agree. On a free cell, 0 means the
// move is not legal.
int Board::countFlips(int cell) const {
    if (!isCell(cell) || isOccupied(cell)) {
        return 0;
    }
    const Grid cells = grid();
    const unsigned char own = blackToMove_ ? black : white;
    const unsigned char opponent = blackToMove_ ? white : black;
    int flips = 0;
    for (int d = 0; d < 8; ++d) {
        const int dx = stepArr[2 * d];
        const int dy = stepArr[2 * d + 1];
        flips += bracketedRun(cells, cell, dx, dy, own, opponent);
    }
    return flips;
}

// A colour that holds every disc leaves the other with none. A position where neither side can
// move but cells are free is not reported as over, and an empty board is.
bool Board::isGameOver() const {
    return blackCount() == discs_.size() || whiteCount() == discs_.size() ||
           discs_.size() == cellCount;
}

}  // namespace reversi
