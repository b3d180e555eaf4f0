/*
 * Hands every caller one shared silent presenter, created on first use.
 */
#include "core/NoOpBoardPresenter.h"

namespace reversi {

BoardPresenter& BoardPresenter::none() {
    static NoOpBoardPresenter presenter;
    return presenter;
}

}  // namespace reversi
