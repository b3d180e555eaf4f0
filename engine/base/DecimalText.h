#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decimal numbers as text, written and read alike on every platform and in every locale (the
// browser's C++ library has no floating-point std::to_chars / std::from_chars, and printf and
// strtod follow the locale's decimal mark).

// The shortest text that reads back as the same float, with an exponent only where that is
// shorter (as std::to_chars writes it): "1.5", "0.1", "100", "1e+08", "1e-05", "-0".
// Infinities and NaN are "inf", "-inf" and "nan".
std::string shortestDecimal(float value);

// Reads a whole finite number: an optional '-', digits with an optional '.' and fraction (at
// least one digit in all), an optional exponent ('e' or 'E', a sign, digits). No spaces, no
// '+' in front, no hexadecimal, infinity or NaN, nothing beyond a double's range. False leaves
// `value` as it was.
bool parseDecimal(std::string_view text, double& value);

}  // namespace engine
