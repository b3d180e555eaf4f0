// The `reversi` program's own answers: help, a bad command line, no display, a bad script,
// addresses that are not web pages.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/support/E2eTest.h"

namespace {

// Runs the program once per command line through `run` and checks the exit status and the captured
// text, instead of driving a live session with taps. Output and errors are captured apart, so each
// test can tell an answer from a complaint. In these tests status 0 means the request was served,
// 1 that no display was found, and 2 a bad command line or script.
class Program : public E2eTest {
  protected:
    ProgramSession::Outcome run(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& unset = {}) {
        return ProgramSession::run(arguments, unset, folder_.path());
    }
};

TEST_F(Program, HelpShowsTheUsageAndEnds) {
    const auto outcome = run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("Usage:")) << outcome.out;
    EXPECT_NE(outcome.out.find("--headless"), std::string::npos);
}

TEST_F(Program, ABadCommandLineIsNamedAndEndsWithStatusTwo) {
    // `wide` lacks the width-by-height form that `160x284` has in the tests below, so the option's
    // value is refused, not its name.
    const auto outcome = run({"--frame-size", "wide"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("--frame-size"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("--help"), std::string::npos);
}

TEST_F(Program, WithoutADisplayItSaysSoAndPointsToHeadlessRuns) {
    // The display variables are unset for this run, so the result does not depend on the desktop
    // the tests are started from.
    const auto outcome = run({"--data-dir", folder_.path().string()},
                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("--headless"), std::string::npos);
}

TEST_F(Program, AScriptRunsFromAFileAndABadLineStopsItWithItsNumber) {
    const std::filesystem::path script = folder_.path() / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the program reads it. `cell 99` is its third line, hence the 3 looked for in the
    // errors.
    std::ofstream(script) << "wait 1.6\nstate\ncell 99\nstate\n";
    const auto outcome = run({"--headless", "--frame-size", "160x284", "--data-dir",
                              folder_.path().string(), "--script", script.string()});
    EXPECT_EQ(outcome.status, 2);
    // One answer before the bad line, none after it.
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
    EXPECT_NE(outcome.out.find("\"scene\":\"menu\""), std::string::npos);
    EXPECT_NE(outcome.err.find("3"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("cell"), std::string::npos) << outcome.err;

    const auto missing = run({"--headless", "--script", (folder_.path() / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
}

// The script's `open` hands an address to the host's opener as the menu's links do; only web
// pages are opened, everything else is named in the log.
TEST_F(Program, AnAddressThatIsNotAWebPageIsNotOpened) {
    const std::filesystem::path script = folder_.path() / "script.txt";
    // The bare `open` comes last because a bad line ends the script, while a refused address does
    // not: all three refusals must be logged before it.
    std::ofstream(script) << "wait 0.1\nopen javascript:alert(1)\nopen file:///etc/passwd\n"
                             "open reversi.html\nopen\n";
    const auto outcome = run({"--headless", "--frame-size", "160x284", "--data-dir",
                              folder_.path().string(), "--script", script.string()});
    EXPECT_EQ(outcome.status, 2) << "a bare open is a bad line";
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "reversi.html"}) {
        EXPECT_NE(outcome.err.find(std::string("not opening ") + address), std::string::npos)
            << outcome.err;
    }
    EXPECT_NE(outcome.err.find("usage: open ADDRESS"), std::string::npos) << outcome.err;
}

}  // namespace
