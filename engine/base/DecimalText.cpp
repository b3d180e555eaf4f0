/*
 * Turns floats into short text and text into doubles, independent of the program's locale.
 * shortestDecimal tries one more significant digit at a time, and readsBackAs sends each attempt
 * through parseDecimal until the same float returns. parseDecimal checks the whole grammar with
 * isPlainDecimal before a stream converts the text.
 */
#include "engine/base/DecimalText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace engine {

namespace {

// The cast is needed because std::isdigit is undefined for negative char values other than EOF.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Checks the grammar parseDecimal accepts; the conversion itself is the C locale's stream.
bool isPlainDecimal(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') {
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "-" and "." do
    // not.
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == n;
}

// Empty style flags clear the float field, which selects the general format; shortestDecimal uses
// that for infinities and NaN.
std::string inStyle(float value, std::ios::fmtflags style, int precision) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(style, std::ios::floatfield);
    out.precision(precision);
    out << value;
    return out.str();
}

bool readsBackAs(const std::string& text, float value) {
    double back = 0.0;
    if (!parseDecimal(text, back)) {
        return false;
    }
    // Up to half a step above the largest float still reads as the largest float.
    const double largest = static_cast<double>(FLT_MAX);
    // The gap between floats just below 2^128 is 2^104, so half of it is 2^103. Rounded text such
    // as 3.4028235e+38 lies slightly above FLT_MAX, and converting a double outside float's range
    // is undefined, so this case is decided without the cast.
    const double halfStep = std::ldexp(1.0, 103);
    if (std::fabs(back) > largest) {
        return std::fabs(back) < largest + halfStep &&
               value == std::copysign(FLT_MAX, static_cast<float>(back > 0 ? 1 : -1));
    }
    return static_cast<float>(back) == value;
}

}  // namespace

std::string shortestDecimal(float value) {
    if (!std::isfinite(value)) {
        return inStyle(value, std::ios::fmtflags(), 6);
    }
    // Nine significant digits always identify a float; fewer often do.
    for (int digits = 1;; ++digits) {
        // The precision counts digits after the point, hence one less than the significant digits.
        // For 1.5, one digit gives 2e+00, which fails; two give 1.5e+00, which reads back.
        const std::string scientific = inStyle(value, std::ios::scientific, digits - 1);
        if (digits < 9 && !readsBackAs(scientific, value)) {
            continue;
        }
        // As the same digits without an exponent, when that is not longer.
        const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
        // 0.1 comes from 1e-01 and needs 0 + 1 = 1 decimal; 100 comes from 1e+02, where 0 - 2 is
        // raised to 0. For 1e+08 the fixed form has nine characters against five, so the exponent
        // stays.
        const std::string fixed =
            inStyle(value, std::ios::fixed, std::max(0, digits - 1 - exponent));
        return fixed.size() <= scientific.size() ? fixed : scientific;
    }
}

bool parseDecimal(std::string_view text, double& value) {
    if (!isPlainDecimal(text)) {
        return false;
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double parsed = 0.0;
    in >> parsed;
    if (in.fail() || !std::isfinite(parsed)) {
        return false;
    }
    // Written only after every check has passed, which keeps the caller's value intact on failure.
    value = parsed;
    return true;
}

}  // namespace engine
