#pragma once

#include <functional>
#include <span>

#include "tools/sound/Biquad.h"
#include "tools/sound/NoiseSource.h"
#include "tools/sound/SoundBuffer.h"

// The building blocks of every sound of the game: struck resonances (wood, plastic, mallet
// bars) and shaped noise (contact ticks, the whoosh).
namespace reversi::sound {

// One resonance of a struck body: its frequency as a multiple of the tone's base frequency,
// its starting level and the time it takes to die away to 1/e.
struct Partial {
    double ratio;
    double amplitude;
    double decaySeconds;
};

// How the pitch and level of a tone move over its life.
struct ToneShape {
    double attackSeconds = 0.001;
    // The pitch starts at startRatio × the base and settles on the base with this time constant
    // (a pop rises, a plastic tock drops a little).
    double startRatio = 1.0;
    double glideSeconds = 0.0;
    // Over the whole tone the pitch bends smoothly to endRatio × the base (a sighing last note).
    double endRatio = 1.0;
    double vibratoDepth = 0.0;
    double vibratoHz = 0.0;
};

SoundBuffer tone(double baseFrequency, std::span<const Partial> partials, double seconds,
                 const ToneShape& shape);

// Noise through `filter`, scaled by `envelope(t)` with t in seconds.
SoundBuffer shapedNoise(NoiseSource& noise, double seconds, Biquad filter,
                        const std::function<double(double)>& envelope);

// Noise through a band-pass whose centre frequency follows `centre(t)`.
SoundBuffer sweptNoise(NoiseSource& noise, double seconds,
                       const std::function<double(double)>& centre, double q,
                       const std::function<double(double)>& envelope);

SoundBuffer filtered(const SoundBuffer& input, Biquad filter);

}  // namespace reversi::sound
