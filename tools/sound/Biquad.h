#pragma once

namespace reversi::sound {

// A second-order filter section with the usual low-pass, high-pass and band-pass shapes.
// Coefficients can be changed between samples, which the whoosh uses to sweep its band.
class Biquad {
  public:
    enum class Shape { lowPass, highPass, bandPass };

    Biquad(Shape shape, double frequency, double q);

    void tune(double frequency, double q);
    double process(double input);

  private:
    Shape shape_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace reversi::sound
