#pragma once

#include <string_view>
#include <vector>

#include "tools/sound/SoundBuffer.h"

namespace reversi::sound {

// One sound of the game: the file it is shipped as, how long it may last, and how it is made.
struct SoundRecipe {
    std::string_view fileName;
    double maxSeconds;
    SoundBuffer (*render)();
};

// Every sound the game plays, each rendered from scratch, finished (faded, normalised) and
// ready to encode.
class SoundCatalog {
  public:
    static const std::vector<SoundRecipe>& all();
    static const SoundRecipe* find(std::string_view fileName);

    // The level sounds are normalised to; it leaves room for the encoder's ripple.
    static constexpr double kPeakDbfs = -1.5;
};

}  // namespace reversi::sound
