/*
 * Checks the conversion between UTF-8 and UTF-16 with tables of exact inputs and outputs.
 * Well-formed text must survive both directions, and ill-formed text must turn into U+FFFD.
 */
#include "hosts/android/Utf16Text.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed texts go both ways unchanged; these are the characters that JNI's modified UTF-8
// would mangle (NUL, characters beyond the Basic Multilingual Plane) and the usual ones.
TEST(Utf16Text, WellFormedTextsConvertBothWays) {
    // The NUL case passes its length, since a bare literal would end at the NUL. U+1F3B2 takes
    // four bytes in UTF-8 and the pair D83C DFB2 in UTF-16.
    const Conversion cases[] = {
        {"empty", "", u""},
        {"ascii", "Reversi %s%n", u"Reversi %s%n"},
        {"russian", "Привет", u"Привет"},
        {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"beyond the basic plane", "\xF0\x9F\x8E\xB2", u"\U0001F3B2"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"three-byte edge", "\xEF\xBF\xBD\xE0\xA0\x80", u"\uFFFD\u0800"},
    };
    for (const Conversion& conversion : cases) {
        SCOPED_TRACE(conversion.name);
        EXPECT_EQ(Utf16Text::fromUtf8(conversion.utf8), conversion.utf16);
        EXPECT_EQ(Utf16Text::toUtf8(conversion.utf16), conversion.utf8);
    }
}

TEST(Utf16Text, IllFormedUtf8BecomesReplacementCharacters) {
    // A cut but valid beginning becomes one replacement: E2 82 gives one. Bytes that cannot begin
    // a valid sequence count singly: E0 80 80 gives three, because 80 may not follow E0.
    const Conversion cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut sequence at the end", "a\xD0", u"a\uFFFD"},
        {"cut sequence before ascii", "\xE2\x82z", u"\uFFFDz"},
        {"over-long slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"over-long three bytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const Conversion& conversion : cases) {
        SCOPED_TRACE(conversion.name);
        EXPECT_EQ(Utf16Text::fromUtf8(conversion.utf8), conversion.utf16);
    }
}

TEST(Utf16Text, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf16Text::toUtf8(std::u16string{u'a', char16_t(0xD83C)}), "a\xEF\xBF\xBD");
    // The expected literal is split because "b" is a hex digit and would join the escape before
    // it.
    EXPECT_EQ(Utf16Text::toUtf8(std::u16string{char16_t(0xDFB2), u'b'}),
              "\xEF\xBF\xBD"
              "b");
    // The first high surrogate has no partner and is replaced; the second pairs with the low one.
    EXPECT_EQ(
        Utf16Text::toUtf8(std::u16string{char16_t(0xD83C), char16_t(0xD83C), char16_t(0xDFB2)}),
        "\xEF\xBF\xBD\xF0\x9F\x8E\xB2");
}

}  // namespace
