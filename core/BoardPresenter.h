#pragma once

#include "core/CellList.h"

namespace reversi {

// How a newly placed disc appears.
enum class DiscPlacement {
    still,       // shown at once at full size (replays, analysis)
    afterDelay,  // pops up after the half-second pause of an applied move
    live,        // pops up at once, as when the player or the computer has just moved
};

// What the rules ask of whoever shows the board. The rules decide which disc changes and in
// which order; the presenter decides how that looks and how long it takes, so the scene can
// animate while the rules stay free of any engine.
class BoardPresenter {
  public:
    virtual ~BoardPresenter() = default;

    // The disc on the cell shows black or white from now on.
    virtual void applyColourLook(int cell, bool black) = 0;

    // The board was reset: everything is hidden except the discs listed, shown at full size.
    virtual void showStartPosition(const CellList<64>& discs) = 0;

    // A disc was placed on the cell (its colour look is already applied).
    virtual void presentPlacedDisc(int cell, DiscPlacement placement) = 0;

    // The k-th disc (0 = nearest the placed one) of a flipped run turns to the mover's colour.
    // Returns the time in seconds until its flip sequence ends.
    virtual float presentFlip(int cell, int k, bool moverBlack) = 0;

    // An animated move ended the game; the result may be shown once the flips have played.
    virtual void presentGameOver(float afterSeconds) = 0;

    // A presenter that shows nothing, for replays and analysis without a scene.
    static BoardPresenter& none();
};

}  // namespace reversi
