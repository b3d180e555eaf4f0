#pragma once

namespace reversi {

// The computer's pick: which entry of variantArr (a cell may be listed more than once), its
// cell and the score it won with.
struct CpuChoice {
    int variantIndex = -1;
    int cell = -1;
    int score = 0;

    friend bool operator==(const CpuChoice&, const CpuChoice&) = default;
};

}  // namespace reversi
