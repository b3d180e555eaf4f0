/*
 * Holds an RGBA colour that starts as opaque white and compares equal only when all four bytes
 * match.
 */
#pragma once

#include <cstdint>

#include "engine/base/Color3B.h"

namespace engine {

// A colour with alpha, four bytes (straight, not premultiplied).
struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // Adds alpha without scaling the colour: red with 128 stays (255, 0, 0, 128).
    constexpr Color4B(Color3B c, std::uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr bool operator==(const Color4B&) const = default;
};

}  // namespace engine
