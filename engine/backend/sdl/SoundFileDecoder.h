#pragma once

#include <string>

#include "engine/audio/PcmSound.h"

namespace engine {

// Reads a whole sound file (MP3 through libmpg123, WAV through SDL) and converts it to
// interleaved 16-bit samples at `sampleRate` with `channels` channels, as the mixer plays them.
bool decodeSoundFile(const std::string& path, int sampleRate, int channels, PcmSound& out,
                     std::string& error);

}  // namespace engine
