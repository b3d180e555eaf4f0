#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sound/SoundBuffer.h"

namespace reversi::sound {

// Encodes a finished sound to a mono constant-bitrate MP3 with LAME. The stream starts with
// an Info frame that records the encoder delay and padding, so decoders that honour it play
// the sound without the encoder's leading silence. No ID3 tag: the files hold audio only.
class Mp3Encoder {
  public:
    static constexpr int kBitrateKbps = 160;

    // The encoded file, or nothing (with `error` filled in) when LAME refuses the job.
    static std::optional<std::vector<std::uint8_t>> encode(const SoundBuffer& sound,
                                                           std::string& error);
};

}  // namespace reversi::sound
