#pragma once

#include <string>

#include "engine/audio/PcmSound.h"

namespace engine {

// Reads a whole sound file (MP3 through libmpg123, WAV through SDL) and converts it to
// interleaved 16-bit samples at `sampleRate`, as the mixer plays them. A sound keeps its own
// channels up to `maxChannels`: a mono effect stays mono (half the memory; the mixer plays it
// on both sides).
bool decodeSoundFile(const std::string& path, int sampleRate, int maxChannels, PcmSound& out,
                     std::string& error);

}  // namespace engine
