/*
 * Runs invitationCodeFrom over bare codes, links and unusable texts, and compares the optional it
 * returns with the row's expected code, or with nullopt where the row holds null.
 */
#include "scenes/matches/InvitationCode.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
    const char* name;
    const char* text;
    const char* code;  // null: no code
};

class InvitationCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(InvitationCodeTest, FindsTheCodeOrNone) {
    const auto code = invitationCodeFrom(GetParam().text);
    // Null has to be sorted out first, since a std::string must not be built from a null pointer.
    if (GetParam().code == nullptr) {
        EXPECT_EQ(code, std::nullopt);
    } else {
        EXPECT_EQ(code, std::string(GetParam().code));
    }
}

// A code has exactly ten characters: nine or eleven give none, not a shortened match. Lower case
// comes back as capitals.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvitationCodeTest,
    ::testing::Values(CodeCase{"BareCode", "ABCDEFGH23", "ABCDEFGH23"},
                      CodeCase{"LowerCaseWithSpaces", "  abcdefgh23\n", "ABCDEFGH23"},
                      CodeCase{"WholeLink", "https://x.test/?invite=ABCDEFGH23", "ABCDEFGH23"},
                      CodeCase{"LinkWithMore", "/?invite=ABCDEFGH23&from=mail#top", "ABCDEFGH23"},
                      CodeCase{"TooShort", "ABCDEFGH2", nullptr},
                      CodeCase{"TooLong", "ABCDEFGH234", nullptr},
                      CodeCase{"ZeroAndOneAreNoCodeLetters", "ABCDEFGH01", nullptr},
                      CodeCase{"PathTricks", "../../me/x", nullptr},
                      CodeCase{"EmptyLink", "/?invite=", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
