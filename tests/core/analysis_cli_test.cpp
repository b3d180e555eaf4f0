/*
 * Runs the analysis command line inside the test process, with string streams in place of the
 * standard ones, and checks status, output and messages. Two tables drive most of it: a good
 * command gives status 0 and a silent error stream, a bad one gives status 2, no output and a
 * complaint. Single tests cover self-play totals, help and skipped record bytes. The last test
 * starts the built program through the shell instead. Without REVERSI_HAVE_CLI no test here is
 * compiled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef REVERSI_HAVE_CLI

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/cli/AnalysisCli.h"

namespace reversi {
namespace {

using ::testing::HasSubstr;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The status goes into a variable first, so both streams are read only after the command has
// finished.
CliRun runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = AnalysisCli::run(args, out, err);
    return {status, out.str(), err.str()};
}

// The expected output is a std::string because one case computes it by running a command.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

// Instantiated tests carry the prefix "Commands/", so the plain tests below can use the same suite
// name without clashing with this fixture.
class AnalysisCliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(AnalysisCliTest, PrintsTheAnswer) {
    const CliRun run = runCli(GetParam().args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AnalysisCliTest,
    ::testing::Values(
        CliCase{"MovesAtTheStart", {"moves", "--record", ""}, "44 26 37 19\n"},
        CliCase{"MovesKeepDuplicates", {"moves", "--record", "5453"}, "42 26 42 26 50 34 18\n"},
        CliCase{"MovesNoneLeft", {"moves", "--record=5455326474735675"}, "\n"},
        CliCase{"EvalLevel0", {"eval", "--level", "0", "--record", "23"}, "34 -624\n18 -1\n20 0\n"},
        CliCase{"ReplayOpponentOpens",
                {"replay", "--record", "0954"},
                "........\n........\n........\n...WB...\n...BB...\n....B...\n........\n"
                "........\nblack 4 white 1 to-move white\n"},
        CliCase{"PerftFromARecord", {"perft", "2", "--record", "54"}, "perft 1 3\nperft 2 14\n"},
        CliCase{"SelfplayIsRepeatableWithASeed",
                {"selfplay", "--black", "4", "--white", "4", "--games", "1", "--seed", "5"},
                runCli({"selfplay", "--black", "4", "--white", "4", "--games", "1", "--seed", "5"})
                    .out}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AnalysisCliTest, SelfplayAccountsForEveryGame) {
    const CliRun run =
        runCli({"selfplay", "--black", "3", "--white", "1", "--games", "20", "--seed", "11"});
    ASSERT_EQ(run.status, 0) << run.err;
    int blackWins = -1, whiteWins = -1, draws = -1;
    double meanBlack = -1, meanWhite = -1;
    // All five fields must be read; the -1 starting values cannot pass for real counts.
    ASSERT_EQ(std::sscanf(run.out.c_str(),
                          "black-wins %d white-wins %d draws %d mean-black %lf mean-white %lf",
                          &blackWins, &whiteWins, &draws, &meanBlack, &meanWhite),
              5)
        << run.out;
    EXPECT_EQ(blackWins + whiteWins + draws, 20);
    // A game starts with four discs and each move adds one, up to 64 cells, so the two means
    // together must lie above 4 and at most at 64.
    EXPECT_GT(meanBlack + meanWhite, 4.0);
    EXPECT_LE(meanBlack + meanWhite, 64.0);
}

TEST(AnalysisCliTest, HelpGoesToStandardOutput) {
    const CliRun run = runCli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("perft DEPTH"));
    EXPECT_EQ(run.err, "");
}

// Bytes that stand for no move do not fail the command: the answer equals that for an empty
// record, and the note goes to the error stream so that the output stays parseable.
TEST(AnalysisCliTest, UndefinedRecordBytesAreSkippedWithANote) {
    const CliRun run = runCli({"moves", "--record", "FF"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "44 26 37 19\n");
    EXPECT_THAT(run.err, HasSubstr("skipped"));
}

// The complaint is a fragment to search for, so the wording around it can change freely.
struct BadInputCase {
    const char* name;
    std::vector<std::string> args;
    const char* complaint;
};

class AnalysisCliBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(AnalysisCliBadInputTest, ExplainsOnStandardErrorAndExitsWith2) {
    const CliRun run = runCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(GetParam().complaint));
}

// Near misses matter here: "2x" starts with a digit yet is no number, "-1" must be read as a value
// and not as an option, and a repeated option is refused even when its first value was empty.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AnalysisCliBadInputTest,
    ::testing::Values(
        BadInputCase{"NoCommand", {}, "no command"},
        BadInputCase{"UnknownCommand", {"solve"}, "unknown command \"solve\""},
        BadInputCase{"NotHex", {"moves", "--record", "54zz"}, "not hex"},
        BadInputCase{"OddLength", {"replay", "--record", "545"}, "odd number"},
        BadInputCase{"LevelTooHigh", {"eval", "--level", "5", "--record", ""}, "0 to 4"},
        BadInputCase{"LevelNegative", {"eval", "--level", "-1"}, "0 to 4"},
        BadInputCase{"LevelNotANumber", {"eval", "--level", "2x"}, "whole number"},
        BadInputCase{"LevelMissing", {"eval", "--record", ""}, "--level is missing"},
        BadInputCase{"SelfplayLevelOut",
                     {"selfplay", "--black", "9", "--white", "0", "--games", "1"},
                     "0 to 4"},
        BadInputCase{
            "SelfplayNoGames", {"selfplay", "--black", "1", "--white", "0"}, "--games is missing"},
        BadInputCase{"PerftNoDepth", {"perft"}, "needs a depth"},
        BadInputCase{"PerftZeroDepth", {"perft", "0"}, "depth"},
        // Each level takes several times longer than the one before: depth 11 runs for
        // seconds, deeper ones for hours.
        BadInputCase{"PerftTooDeepToFinish", {"perft", "11"}, "from 1 to 10"},
        BadInputCase{"UnknownOption", {"moves", "--recrod", "54"}, "unknown option --recrod"},
        BadInputCase{"OptionWithoutValue", {"moves", "--record"}, "needs a value"},
        BadInputCase{"OptionTwice", {"moves", "--record", "", "--record", "54"}, "twice"},
        BadInputCase{"StrayArgument", {"replay", "54"}, "unexpected argument"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The installed program reports through its exit status, as scripts see it.
TEST(AnalysisCliProgramTest, ExitStatusReachesTheShell) {
    const std::string program = REVERSI_CLI_PATH;
    // The shell passes on the program's status, and the redirections keep its text out of the test
    // log.
    const int good = std::system((program + " perft 1 >/dev/null").c_str());
    const int bad = std::system((program + " moves --record 5 2>/dev/null").c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512. WEXITSTATUS means something only after WIFEXITED has confirmed a normal exit.
    ASSERT_TRUE(WIFEXITED(good) && WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(good), 0);
    EXPECT_EQ(WEXITSTATUS(bad), 2);
}

}  // namespace
}  // namespace reversi

#endif
