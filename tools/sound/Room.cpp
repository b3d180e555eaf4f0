/*
 * Adds reverberation to a sound: each sample feeds four parallel combs, their average passes
 * through two further delay stages in series, and the result is mixed under the dry signal. The
 * filters are built anew in each call, so a Room holds only settings and no echo carries over from
 * one sound to the next.
 */
#include "tools/sound/Room.h"

#include <array>
#include <cstddef>
#include <vector>

namespace reversi::sound {

namespace {

class DampedComb {
  public:
    // The length must be at least 1, since process() reads the line and takes a remainder by its
    // size.
    DampedComb(std::size_t length, double feedback, double damping)
        : line_(length, 0.0), feedback_(feedback), damping_(damping) {}

    double process(double input) {
        const double delayed = line_[position_];
        // A one-pole low-pass inside the loop: each round trip loses more treble as damping nears
        // 1, and damping 0 leaves the echo unfiltered.
        filtered_ = delayed * (1.0 - damping_) + filtered_ * damping_;
        // Feedback has to stay below 1 for the echoes to die away.
        line_[position_] = input + filtered_ * feedback_;
        position_ = (position_ + 1) % line_.size();
        return delayed;
    }

  private:
    std::vector<double> line_;
    std::size_t position_ = 0;
    double feedback_;
    double damping_;
    double filtered_ = 0.0;
};

class AllPass {
  public:
    AllPass(std::size_t length, double gain) : line_(length, 0.0), gain_(gain) {}

    // With gain 0.7 a single 1.0 comes out as -0.7 at once, then as 1.0, 0.7 and 0.49 at intervals
    // of the line's length.
    double process(double input) {
        const double delayed = line_[position_];
        const double output = -input * gain_ + delayed;
        line_[position_] = input + delayed * gain_;
        position_ = (position_ + 1) % line_.size();
        return output;
    }

  private:
    std::vector<double> line_;
    std::size_t position_ = 0;
    double gain_;
};

std::size_t delaySamples(double milliseconds, double size) {
    // The extra sample keeps the delay from ever being zero, even for a tiny size.
    return static_cast<std::size_t>(milliseconds * size * SoundBuffer::kSampleRate / 1000.0) + 1;
}

}  // namespace

Room::Room(double size, double decay, double damping)
    : size_(size), decay_(decay), damping_(damping) {}

SoundBuffer Room::apply(const SoundBuffer& dry, double wet, double tailSeconds) const {
    // Mutually prime delay lengths keep the echoes from lining up into a buzz.
    constexpr std::array<double, 4> kCombMs = {29.7, 37.1, 41.1, 43.7};
    constexpr std::array<double, 2> kAllPassMs = {5.0, 1.7};
    std::vector<DampedComb> combs;
    for (double ms : kCombMs) {
        combs.emplace_back(delaySamples(ms, size_), decay_, damping_);
    }
    std::vector<AllPass> allPasses;
    for (double ms : kAllPassMs) {
        allPasses.emplace_back(delaySamples(ms, size_), 0.7);
    }

    SoundBuffer out(dry.seconds() + tailSeconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Past the end of the dry sound the filters are fed silence, so that the echoes ring out
        // in the tail.
        const double input = i < dry.size() ? static_cast<double>(dry.at(i)) : 0.0;
        double sum = 0.0;
        for (auto& comb : combs) {
            sum += comb.process(input);
        }
        // Averaging keeps the level independent of the number of combs.
        double diffused = sum / static_cast<double>(combs.size());
        for (auto& allPass : allPasses) {
            diffused = allPass.process(diffused);
        }
        out.at(i) = static_cast<float>(input + wet * diffused);
    }
    return out;
}

}  // namespace reversi::sound
