/*
 * Holds a mono sound as float samples and offers the edits made on it: mixing, fades, trimming,
 * level and resampling. Times are given in seconds and go through one rounding helper, so equal
 * times land on the same sample in every method. Nothing here clips, so sums may pass 1.0 until
 * normalise() brings the peak to a chosen level.
 */
#include "tools/sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reversi::sound {

namespace {

// Rounds to the nearest sample and turns negative times into 0, which keeps the cast to an
// unsigned type valid.
std::size_t toSamples(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * SoundBuffer::kSampleRate)));
}

}  // namespace

SoundBuffer::SoundBuffer(double seconds) : samples_(toSamples(seconds), 0.0f) {}

// Adds the part on top of what is there, and lengthens the buffer with silence when the part runs
// past its end. A negative offset starts at 0.
void SoundBuffer::mix(const SoundBuffer& part, double offsetSeconds, float gain) {
    const std::size_t offset = toSamples(offsetSeconds);
    if (samples_.size() < offset + part.size()) {
        samples_.resize(offset + part.size(), 0.0f);
    }
    for (std::size_t i = 0; i < part.size(); ++i) {
        samples_[offset + i] += gain * part.samples_[i];
    }
}

void SoundBuffer::fadeIn(double seconds) {
    const std::size_t length = std::min(toSamples(seconds), samples_.size());
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = static_cast<double>(i) / static_cast<double>(length);
        // A raised cosine, with no corner at either end: over four samples the gains are 0, 0.146,
        // 0.5 and 0.854, and the next sample is left as it was.
        samples_[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * phase));
    }
}

void SoundBuffer::fadeOut(double seconds) {
    // A fade longer than the sound is shortened to fit, which also keeps the start index from
    // wrapping below zero.
    const std::size_t length = std::min(toSamples(seconds), samples_.size());
    const std::size_t start = samples_.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        // Reaches exactly zero on the last sample.
        const double phase = static_cast<double>(i + 1) / static_cast<double>(length);
        samples_[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * phase));
    }
}

// Only ever shortens; a longer time leaves the sound unchanged.
void SoundBuffer::truncate(double seconds) {
    const std::size_t length = toSamples(seconds);
    if (length < samples_.size()) {
        samples_.resize(length);
    }
}

float SoundBuffer::peak() const {
    float highest = 0.0f;
    for (float sample : samples_) {
        highest = std::max(highest, std::fabs(sample));
    }
    return highest;
}

double SoundBuffer::peakDbfs() const {
    const float highest = peak();
    // A peak of 0.5 is about -6.02 dBFS. Silence has no logarithm, so it gives minus infinity.
    return highest > 0.0f ? 20.0 * std::log10(static_cast<double>(highest)) : -HUGE_VAL;
}

void SoundBuffer::normalise(double targetDbfs) {
    const float highest = peak();
    // Silence stays silent; the gain below would divide by zero.
    if (highest <= 0.0f) {
        return;
    }
    // A target of -6 dBFS is a peak of about 0.501, so a sound that peaks at 0.25 gets a gain of
    // about 2.005.
    const auto gain =
        static_cast<float>(std::pow(10.0, targetDbfs / 20.0) / static_cast<double>(highest));
    for (float& sample : samples_) {
        sample *= gain;
    }
}

// Pitch and duration change together: at pitch 2, 1000 samples become 500 and sound an octave
// higher. A pitch of zero or less gives an empty sound.
SoundBuffer SoundBuffer::resampled(double pitch) const {
    SoundBuffer out;
    if (pitch <= 0.0 || samples_.empty()) {
        return out;
    }
    const auto length = static_cast<std::size_t>(static_cast<double>(samples_.size()) / pitch);
    out.samples_.resize(length);
    // Catmull-Rom interpolation: smooth enough for a preview, with no added clicks.
    auto sampleAt = [this](std::ptrdiff_t index) {
        // Neighbours beyond either end count as silence, so the first and last samples need no
        // special case.
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(samples_.size())) {
            return 0.0;
        }
        return static_cast<double>(samples_[static_cast<std::size_t>(index)]);
    };
    for (std::size_t i = 0; i < length; ++i) {
        const double position = static_cast<double>(i) * pitch;
        const auto base = static_cast<std::ptrdiff_t>(std::floor(position));
        const double t = position - static_cast<double>(base);
        const double p0 = sampleAt(base - 1);
        const double p1 = sampleAt(base);
        const double p2 = sampleAt(base + 1);
        const double p3 = sampleAt(base + 2);
        // At t = 0 this is exactly p1, so a pitch of 1 returns the samples unchanged.
        const double value =
            p1 + 0.5 * t *
                     (p2 - p0 +
                      t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
        out.samples_[i] = static_cast<float>(value);
    }
    return out;
}

}  // namespace reversi::sound
