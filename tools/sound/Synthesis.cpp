/*
 * Renders sounds sample by sample, either as sums of decaying sine partials or as noise run
 * through a filter and scaled by an envelope. Each renderer sizes its buffer from a length in
 * seconds and turns the sample index into a time t, which drives the pitch, decay and envelope
 * formulas. Noise sources arrive by reference and so are the caller's own, while filters arrive by
 * value, so the caller's filter is left untouched.
 */
#include "tools/sound/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace reversi::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSecondsPerSample = 1.0 / SoundBuffer::kSampleRate;

// Follows half a cosine from 0 at t = 0 through 0.5 midway to 1 at attackSeconds. The early return
// also keeps a zero attack from dividing by zero.
double attackGain(double t, double attackSeconds) {
    if (attackSeconds <= 0.0 || t >= attackSeconds) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attackSeconds);
}

// The slope is zero at both ends, so a bend starts and stops without a kink; x = 0.25 gives about
// 0.16.
double smoothStep(double x) {
    const double clamped = std::clamp(x, 0.0, 1.0);
    return clamped * clamped * (3.0 - 2.0 * clamped);
}

}  // namespace

SoundBuffer tone(double baseFrequency, std::span<const Partial> partials, double seconds,
                 const ToneShape& shape) {
    SoundBuffer out(seconds);
    // One running phase per partial. The pitch changes during the tone, so computing the sine from
    // frequency times t would make the phase jump.
    std::vector<double> phases(partials.size(), 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * kSecondsPerSample;
        double pitch = 1.0;
        if (shape.glideSeconds > 0.0) {
            // With startRatio 1.12 and glideSeconds 0.005, the factor is 1.12 at t = 0 and about
            // 1.044 after 5 ms.
            pitch *= 1.0 + (shape.startRatio - 1.0) * std::exp(-t / shape.glideSeconds);
        }
        pitch *= 1.0 + (shape.endRatio - 1.0) * smoothStep(t / seconds);
        if (shape.vibratoDepth > 0.0) {
            // The vibrato fades in, as a player's would.
            pitch *= 1.0 + shape.vibratoDepth * smoothStep(t / 0.3) *
                               std::sin(kTwoPi * shape.vibratoHz * t);
        }
        double value = 0.0;
        for (std::size_t p = 0; p < partials.size(); ++p) {
            const Partial& partial = partials[p];
            const double frequency = baseFrequency * partial.ratio * pitch;
            // Partials at or above 21168 Hz are left out, because beyond half the sample rate they
            // would fold back as false lower tones. A skipped partial's phase stands still, so it
            // resumes where it stopped.
            if (frequency >= 0.48 * SoundBuffer::kSampleRate) {
                continue;
            }
            value += partial.amplitude * std::exp(-t / partial.decaySeconds) * std::sin(phases[p]);
            phases[p] += kTwoPi * frequency * kSecondsPerSample;
        }
        out.at(i) = static_cast<float>(value * attackGain(t, shape.attackSeconds));
    }
    return out;
}

SoundBuffer shapedNoise(NoiseSource& noise, double seconds, Biquad filter,
                        const std::function<double(double)>& envelope) {
    SoundBuffer out(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * kSecondsPerSample;
        out.at(i) = static_cast<float>(filter.process(noise.next()) * envelope(t));
    }
    return out;
}

SoundBuffer sweptNoise(NoiseSource& noise, double seconds,
                       const std::function<double(double)>& centre, double q,
                       const std::function<double(double)>& envelope) {
    SoundBuffer out(seconds);
    Biquad band(Biquad::Shape::bandPass, centre(0.0), q);
    constexpr std::size_t kRetuneEvery = 16;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) * kSecondsPerSample;
        // The centre is evaluated every 16 samples, about 0.36 ms, which follows the sweep closely
        // without retuning the filter for each sample.
        if (i % kRetuneEvery == 0) {
            band.tune(centre(t), q);
        }
        out.at(i) = static_cast<float>(band.process(noise.next()) * envelope(t));
    }
    return out;
}

// Samples must pass through in order, since the filter's output depends on earlier ones. The
// result is as long as the input, so any ringing past its end is cut off.
SoundBuffer filtered(const SoundBuffer& input, Biquad filter) {
    SoundBuffer out = input;
    for (float& sample : out.samples()) {
        sample = static_cast<float>(filter.process(sample));
    }
    return out;
}

}  // namespace reversi::sound
