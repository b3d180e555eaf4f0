/*
 * Checks the two functions that a display name goes through: checkDisplayName(), which trims it or
 * refuses it, and nameKey(), which gives names that differ only in case the same key. A table
 * drives the first, one generated test for each row, and direct comparisons cover the second.
 */
#include <gtest/gtest.h>

#include "hosts/server/DisplayName.h"

namespace reversi::server {
namespace {

struct NameCase {
    const char* name;
    const char* given;
    const char* accepted;  // nullptr: refused
};

class DisplayNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, IsCheckedAndTrimmed) {
    const auto checked = checkDisplayName(GetParam().given);
    if (GetParam().accepted == nullptr) {
        // The value is read only when the expectation fails, and then there is one to print.
        EXPECT_FALSE(checked) << *checked;
    } else {
        ASSERT_TRUE(checked);
        EXPECT_EQ(*checked, GetParam().accepted);
    }
}

// TwentyFourCodePoints has 12 two-byte letters and 12 one-byte ones, 36 bytes in all, so the limit
// of 24 counts code points, not bytes. A literal is split after a hex escape where the next letter
// is itself a hex digit, which the escape would swallow.
const NameCase nameCases[] = {
    {"Plain", "Ann", "Ann"},
    {"TrimmedSpaces", "  Ann Lee \xC2\xA0", "Ann Lee"},
    {"Cyrillic", "\xD0\x90\xD0\xBD\xD1\x8F", "\xD0\x90\xD0\xBD\xD1\x8F"},
    {"TwentyFourCodePoints",
     "\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0"
     "\xAF"
     "abcdefghijkl",
     "\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0\xAF\xD0"
     "\xAF"
     "abcdefghijkl"},
    {"TwentyFiveCodePoints", "abcdefghijklmnopqrstuvwxy", nullptr},
    {"Empty", "", nullptr},
    {"OnlySpaces", "   ", nullptr},
    {"Tab", "a\tb", nullptr},
    {"Newline", "Ann\n", nullptr},
    {"C1Control", "a\xC2\x85", nullptr},
    {"RightToLeftOverride",
     "a\xE2\x80\xAE"
     "b",
     nullptr},
    {"ZeroWidthSpace", "a\xE2\x80\x8B", nullptr},
    {"TruncatedSequence", "Ann\xD0", nullptr},
    {"OverlongSlash", "\xC0\xAF", nullptr},
    {"Surrogate", "\xED\xA0\x80", nullptr},
    {"BeyondUnicode", "\xF4\x90\x80\x80", nullptr},
};

// The row names become parts of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(DisplayName, DisplayNameTest, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(NameKeyTest, NamesThatDifferOnlyInCaseShareAKey) {
    EXPECT_EQ(nameKey("Ann"), nameKey("aNN"));
    EXPECT_EQ(nameKey("\xD0\x90\xD0\xBD\xD1\x8F"),
              nameKey("\xD0\xB0\xD0\x9D\xD0\xAF"));               // Аня, аНЯ
    EXPECT_EQ(nameKey("\xC3\x89mile"), nameKey("\xC3\xA9MILE"));  // Émile
    EXPECT_NE(nameKey("Ann"), nameKey("Anne"));
    EXPECT_NE(nameKey("\xD0\x95"), nameKey("E")) << "a Cyrillic letter is not the Latin one";
}

}  // namespace
}  // namespace reversi::server
