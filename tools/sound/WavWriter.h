#pragma once

#include <filesystem>

#include "tools/sound/SoundBuffer.h"

namespace reversi::sound {

// Writes a sound as 16-bit mono PCM WAV, for listening to and inspecting the sounds outside
// the game.
class WavWriter {
  public:
    static bool write(const SoundBuffer& sound, const std::filesystem::path& path);
};

}  // namespace reversi::sound
