#pragma once

#include "core/BoardPresenter.h"

namespace reversi {

// Shows nothing and takes no time: the board changes only in its lists.
class NoOpBoardPresenter final : public BoardPresenter {
  public:
    void applyColourLook(int, bool) override {}
    void showStartPosition(const CellList<64>&) override {}
    void presentPlacedDisc(int, DiscPlacement) override {}
    float presentFlip(int, int, bool) override { return 0.0f; }
    void presentGameOver(float) override {}
};

}  // namespace reversi
