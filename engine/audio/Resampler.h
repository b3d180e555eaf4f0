#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Changes the pitch of interleaved 16-bit samples by reading them `pitch` times as fast
// (linear interpolation between neighbours): 1.5 makes a tone 1.5 times higher and the
// sound 1.5 times shorter. A pitch that is not above 0 leaves the samples as they are.
std::vector<std::int16_t> resamplePitch(const std::vector<std::int16_t>& samples, int channels,
                                        double pitch);

}  // namespace engine
