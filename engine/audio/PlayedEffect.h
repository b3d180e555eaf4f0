#pragma once

#include <string>

namespace engine {

// One started sound effect, as the audio engine records it.
struct PlayedEffect {
    std::string file;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    bool loop = false;
};

}  // namespace engine
