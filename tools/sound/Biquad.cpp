/*
 * Computes the coefficients of a two-pole filter from a shape, a frequency and a Q, then runs
 * samples through it one at a time. Retuning replaces the coefficients but keeps the past samples,
 * so a sweep goes on from the current state. Each signal needs its own instance, fed in order.
 */
#include "tools/sound/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sound/SoundBuffer.h"

namespace reversi::sound {

Biquad::Biquad(Shape shape, double frequency, double q) : shape_(shape) {
    tune(frequency, q);
}

void Biquad::tune(double frequency, double q) {
    const double nyquistGuard = 0.45 * SoundBuffer::kSampleRate;
    // Keeps the frequency above zero and below half the sample rate, where the formulas would
    // degenerate.
    const double f = std::clamp(frequency, 10.0, nyquistGuard);
    const double w0 = 2.0 * std::numbers::pi * f / SoundBuffer::kSampleRate;
    // The floor on q avoids a division by zero.
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    const double cosW0 = std::cos(w0);
    const double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (shape_) {
        case Shape::lowPass:
            b0 = (1.0 - cosW0) / 2.0;
            b1 = 1.0 - cosW0;
            b2 = b0;
            break;
        case Shape::highPass:
            b0 = (1.0 + cosW0) / 2.0;
            b1 = -(1.0 + cosW0);
            b2 = b0;
            break;
        case Shape::bandPass:
            // Unit gain at the centre frequency.
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here spares process() that division on every sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosW0 / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double input) {
    const double output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first; the other order would lose it.
    x2_ = x1_;
    x1_ = input;
    y2_ = y1_;
    y1_ = output;
    return output;
}

}  // namespace reversi::sound
