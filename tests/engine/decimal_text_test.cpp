/*
 * Checks that floats are written as their shortest decimal text and that such text reads back to
 * the same float. A fixed table covers notation and limits, a sweep over bit patterns compares the
 * writer with the standard library and feeds its output to the parser, and a last table sets out
 * which texts the parser accepts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/DecimalText.h"

using engine::parseDecimal;
using engine::shortestDecimal;

namespace {

struct Written {
    float value;
    const char* text;
};

TEST(DecimalText, WritesTheShortestTextThatReadsBack) {
    // The shorter notation wins, and a tie stays plain: 0.0001 takes six characters against five
    // for 1e-04, while 0.001 and 1e-03 both take five.
    const Written cases[] = {
        {0.0f, "0"},          {-0.0f, "-0"},          {1.0f, "1"},
        {1.5f, "1.5"},        {0.1f, "0.1"},          {1.05f, "1.05"},
        {-0.25f, "-0.25"},    {100.0f, "100"},        {123456.0f, "123456"},
        {1e8f, "1e+08"},      {1e-5f, "1e-05"},       {0.0001f, "1e-04"},
        {0.001f, "0.001"},    {0.333333343f, "0.33333334"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const Written& c : cases) {
        EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
    }
}

// Natively the standard library has the reference: the same text as std::to_chars, and every
// text reads back as the same float.
TEST(DecimalText, WritesWhatToCharsWritesForFloatsAcrossTheRange) {
    // The counter has 64 bits because a 32-bit one could wrap around before passing the bound. The
    // odd step visits about 65550 patterns and varies the low bits as well as the exponent.
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // Infinities and NaN are left out because the parser does not accept their texts.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = shortestDecimal(value);
        char reference[64];
        const auto end = std::to_chars(reference, reference + sizeof reference, value);
        ASSERT_EQ(text, std::string(reference, end.ptr));
        double back = 0.0;
        ASSERT_TRUE(parseDecimal(text, back)) << text;
        // Compares bits rather than values, so -0 read back as 0 would fail.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(back)),
                  std::bit_cast<std::uint32_t>(value))
            << text;
    }
}

struct Read {
    const char* text;
    bool accepted;
    double value;
};

TEST(DecimalText, ReadsPlainDecimalsOnly) {
    const Read cases[] = {
        {"0", true, 0.0},        {"-2.5", true, -2.5},     {"0.5", true, 0.5},
        {".5", true, 0.5},       {"5.", true, 5.0},        {"1e3", true, 1000.0},
        {"1E-3", true, 0.001},   {"-1.25e+2", true, -125.0}, {"86400", true, 86400.0},
        {"", false, 0},          {"-", false, 0},          {".", false, 0},
        {"e5", false, 0},        {"1e", false, 0},         {"1e+", false, 0},
        {"+1", false, 0},        {"0x10", false, 0},       {"inf", false, 0},
        {"nan", false, 0},       {"1 ", false, 0},         {" 1", false, 0},
        {"1,5", false, 0},       {"1e999", false, 0},      {"--1", false, 0},
    };
    for (const Read& c : cases) {
        // A marker value: a rejected text must leave the output untouched, even 1e999, which has
        // valid syntax but exceeds the range of double.
        double value = 42.0;
        EXPECT_EQ(parseDecimal(c.text, value), c.accepted) << "'" << c.text << "'";
        EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : 42.0) << "'" << c.text << "'";
    }
}

}  // namespace
