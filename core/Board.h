#pragma once

#include <array>
#include <span>

#include "core/BoardPresenter.h"
#include "core/CellList.h"

namespace reversi {

// The state of one game: which cells hold a disc, the colour each shows, the order in which
// discs were placed and turned, and the side to move. The orders matter: the legal-move list
// is produced by walking the colour lists, and the computer's tie-break depends on that order.
class Board {
  public:
    using DiscList = CellList<64>;
    // One entry per (own disc, direction) that brackets an empty cell: at most 8 per disc.
    using VariantList = CellList<512>;

    // The starting position with black to move; nothing is presented.
    Board();

    // A position given by its colour lists, in order (discs lists the black cells first).
    // Cells off the board or named twice are left out.
    static Board fromLists(std::span<const int> blackCells, std::span<const int> whiteCells,
                           bool blackToMove);

    // Resets to the starting position: white on 27 and 36, black on 28 and 35, in that order.
    void newStaticGame(BoardPresenter& presenter = BoardPresenter::none());

    // Rebuilds variantArr for the side to move, duplicates included, in the order of the
    // mover's disc list and, for each disc, of stepArr.
    void fillVariantArr();

    // Applies the move (x, y) of the side to move and hands the turn over. (0, 8) is cell 0 and
    // (0, 9) a pass; any other coordinate outside the board, or a cell that already holds a
    // disc, changes nothing. Returns the time until the last flip has played (0 when not
    // animated). An animated move that ends the game tells the presenter so.
    float newTurn(int x, int y, bool animate, BoardPresenter& presenter = BoardPresenter::none());

    // Places the mover's disc on an empty cell, flips every bracketed run and hands the turn
    // over; the same steps as newTurn with the caller's choice of placed-disc presentation.
    // Returns the time until the last flip has played (0 for a still placement). A cell off the
    // board or already occupied changes nothing and returns 0.
    float placeDisc(int cell, DiscPlacement placement,
                    BoardPresenter& presenter = BoardPresenter::none());

    // How many discs the side to move would turn by playing the cell (nothing is changed).
    int countFlips(int cell) const;

    // One colour holds every disc, or all 64 cells are taken.
    bool isGameOver() const;

    const DiscList& discs() const { return discs_; }
    const DiscList& blackDiscs() const { return blackDiscs_; }
    const DiscList& whiteDiscs() const { return whiteDiscs_; }
    const VariantList& variantArr() const { return variantArr_; }

    bool blackToMove() const { return blackToMove_; }
    void setBlackToMove(bool blackToMove) { blackToMove_ = blackToMove; }
    void toggleBlackToMove() { blackToMove_ = !blackToMove_; }

    int blackCount() const { return blackDiscs_.size(); }
    int whiteCount() const { return whiteDiscs_.size(); }
    bool isOccupied(int cell) const { return discs_.contains(cell); }
    bool isBlack(int cell) const { return blackDiscs_.contains(cell); }
    bool isWhite(int cell) const { return whiteDiscs_.contains(cell); }
    bool hasVariant(int cell) const { return variantArr_.contains(cell); }

    friend bool operator==(const Board&, const Board&) = default;

  private:
    enum : unsigned char { empty = 0, black = 1, white = 2 };
    using Grid = std::array<unsigned char, 64>;

    Grid grid() const;
    static int bracketedRun(const Grid& cells, int cell, int dx, int dy, unsigned char own,
                            unsigned char opponent);
    void addDisc(int cell, bool black, BoardPresenter& presenter);

    DiscList discs_;
    DiscList blackDiscs_;
    DiscList whiteDiscs_;
    VariantList variantArr_;
    bool blackToMove_ = true;
};

}  // namespace reversi
