#pragma once

#include "tools/sound/SoundBuffer.h"

namespace reversi::sound {

// A small, soft room: a few damped comb filters and two all-pass stages. It gives the
// musical phrases a little air so they do not sound like they were played in a box.
class Room {
  public:
    // `size` scales the delay lengths (1.0 is a small room), `decay` is the comb feedback.
    Room(double size, double decay, double damping);

    // Returns dry + wet × the reverberated signal, extended by `tailSeconds`.
    SoundBuffer apply(const SoundBuffer& dry, double wet, double tailSeconds) const;

  private:
    double size_;
    double decay_;
    double damping_;
};

}  // namespace reversi::sound
