/*
 * Feeds command lines to DesktopProgramOptions::parse and checks either the options it fills in or
 * the error it reports. The accepted lines cover a full headless run, an empty line and a request
 * for help. The rejected ones sit in a table of BadLine cases that one parameterized test walks
 * through, looking for the offending option or word in each message.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "hosts/desktop/DesktopProgramOptions.h"

namespace {

// Taking a vector lets the tests pass a braced list. The views point at string literals, so they
// outlive the vector.
DesktopProgramOptions::Parsed parse(std::vector<std::string_view> arguments) {
    return DesktopProgramOptions::parse(arguments);
}

TEST(ProgramOptions, ReadsEveryOptionOfAHeadlessRun) {
    // Both spellings, "--name value" and "--name=value", are mixed here, and the folder's space
    // stays inside a single argument.
    const auto parsed =
        parse({"--headless", "--frame-size", "720x1280", "--lang=ru", "--data-dir", "/tmp/r d",
               "--seed", "18446744073709551615", "--renderer", "gles2", "--pace", "fast",
               "--sound=off", "--hints", "on", "--last-move-mark", "off",
               "--invite=http://127.0.0.1:8080/?invite=k7qm2xw9pa", "--script", "-"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const DesktopProgramOptions& options = parsed.options;
    EXPECT_TRUE(options.headless);
    // Stops the test before an empty frame size would be dereferenced below.
    ASSERT_TRUE(options.frameSize);
    EXPECT_EQ(options.frameSize->width, 720);
    EXPECT_EQ(options.frameSize->height, 1280);
    EXPECT_EQ(options.language, "ru");
    EXPECT_EQ(options.dataDir, std::filesystem::path("/tmp/r d"));
    // The largest 64-bit unsigned value; one more is among the rejected lines.
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_EQ(options.script, "-");
    EXPECT_EQ(options.fastPace, true);
    EXPECT_EQ(options.soundOn, false);
    EXPECT_EQ(options.moveHints, true);
    EXPECT_EQ(options.lastMoveMark, false);
    EXPECT_EQ(options.renderer, DesktopProgramOptions::Renderer::gles2);
    // Only the code after "invite=" is kept from the link, raised to upper case.
    EXPECT_EQ(options.invitation, "K7QM2XW9PA");
}

TEST(ProgramOptions, AWindowedRunNeedsNoOption) {
    const auto parsed = parse({});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.frameSize);
    EXPECT_FALSE(parsed.options.seed);
    EXPECT_FALSE(parsed.options.soundOn) << "the stored settings stay";
    EXPECT_FALSE(parsed.options.fastPace);
    EXPECT_EQ(parsed.options.renderer, DesktopProgramOptions::Renderer::software);
}

// The bad frame size comes before --help, so the parser's first mistake must not decide the
// result.
TEST(ProgramOptions, HelpWinsOverMistakes) {
    const auto parsed = parse({"--frame-size", "oops", "--help"});
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.options.help);
    EXPECT_TRUE(DesktopProgramOptions::usage("reversi").starts_with("Usage:"));
}

struct BadLine {
    std::vector<std::string_view> arguments;
    // A part of the expected error, not the whole message.
    const char* mentions;
};

// gtest finds this by argument-dependent lookup, so it must stay in BadLine's namespace; failures
// then show the words of the line.
void PrintTo(const BadLine& line, std::ostream* out) {
    for (std::string_view word : line.arguments) {
        *out << word << ' ';
    }
}

class ProgramOptionsRejects : public testing::TestWithParam<BadLine> {};

TEST_P(ProgramOptionsRejects, WithAMessageNamingTheProblem) {
    const auto parsed = parse(GetParam().arguments);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(GetParam().mentions), std::string::npos) << parsed.error;
}

// Some cases reject a combination, not a value: --script and --headless each need the other, and
// --renderer=gles2 fails here though it passes in the headless run above. Values are matched
// exactly, so "Off" and "EN " are refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramOptionsRejects,
    testing::Values(BadLine{{"--frame-size", "720"}, "--frame-size"},
                    BadLine{{"--frame-size", "720x"}, "--frame-size"},
                    BadLine{{"--frame-size", "-720x1280"}, "--frame-size"},
                    BadLine{{"--frame-size", "0x0"}, "--frame-size"},
                    BadLine{{"--frame-size", "720x1280x3"}, "--frame-size"},
                    BadLine{{"--frame-size", "99999x1280"}, "--frame-size"},
                    BadLine{{"--lang", "de"}, "--lang"}, BadLine{{"--lang", "EN "}, "--lang"},
                    BadLine{{"--seed", "12a"}, "--seed"}, BadLine{{"--seed", "-1"}, "--seed"},
                    BadLine{{"--seed", "18446744073709551616"}, "--seed"},
                    BadLine{{"--data-dir"}, "--data-dir"}, BadLine{{"--data-dir="}, "--data-dir"},
                    BadLine{{"--script", "x.txt"}, "--headless"},
                    BadLine{{"--headless"}, "--script"},
                    BadLine{{"--headless=yes", "--script", "-"}, "--headless"},
                    BadLine{{"--pace", "slow"}, "--pace"}, BadLine{{"--sound", "yes"}, "--sound"},
                    BadLine{{"--hints"}, "--hints"},
                    BadLine{{"--last-move-mark", "Off"}, "--last-move-mark"},
                    BadLine{{"--headless", "--renderer", "opengl", "--script", "-"}, "--renderer"},
                    BadLine{{"--renderer=gles2"}, "--renderer"},
                    BadLine{{"--invite", "K7QM"}, "--invite"},
                    BadLine{{"--invite", "/?invite=../../etc"}, "--invite"},
                    BadLine{{"--fullscreen"}, "--fullscreen"}, BadLine{{"game.txt"}, "game.txt"}),
    [](const testing::TestParamInfo<BadLine>& param) {
        // The case's words, letters and digits only: "frame_size_720x".
        std::string name;
        for (std::string_view word : param.param.arguments) {
            for (char c : word) {
                // The cast matters because isalnum is undefined for negative char values.
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    name += c;
                } else if (!name.empty() && name.back() != '_') {
                    // Leading dashes add nothing and a run of other characters gives one
                    // underscore.
                    name += '_';
                }
            }
            if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        // The index keeps names unique, as gtest demands: "--data-dir" and "--data-dir=" both
        // reduce to "data_dir_" and become data_dir_11 and data_dir_12.
        return name + std::to_string(param.index);
    });

}  // namespace
