#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/support/JsonValue.h"

// The real `reversi` program run headless under a script read from a pipe, driven one line at
// a time as a player (or another program) would: tap, wait, read the state. Every session has
// a data folder of its own, so sessions run in parallel and a later session of the same test
// can see what an earlier one stored.
class ProgramSession {
  public:
    struct Options {
        std::filesystem::path dataDir;
        std::string seed = "7";
        std::string language = "en";
        // A small frame keeps the software drawing cheap; the design resolution is 640 x 1136
        // either way, so taps land on the same points.
        std::string frameSize = "160x284";
        // `--renderer` of the run (software or gles2); empty: the program's default.
        std::string renderer = {};
        // More options before the script's (the settings, for example).
        std::vector<std::string> extraArguments;
        // The resources folder of the run; empty: the built one.
        std::filesystem::path resources = {};
        // The program to run; empty: the built one.
        std::filesystem::path program = {};
    };

    explicit ProgramSession(const Options& options);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    bool started() const { return child_ > 0; }
    pid_t pid() const { return child_; }

    // Sends one script line.
    void send(const std::string& line);
    // Sends a line that answers with one line, and returns that line (empty when the program
    // has gone).
    std::string ask(const std::string& line);
    JsonValue state();

    void wait(double seconds);
    void tap(float x, float y);
    void cell(int index);
    // Taps the given button of the open message window (0: the first); false when it has none.
    bool tapWindowButton(const JsonValue& state, std::size_t index);

    // Closes the script and returns the program's exit status (-1 when it did not end well).
    int finish();
    // What the program wrote to its error stream (its log included).
    std::string errors() const;

    // Runs the program to its end with these arguments and nothing on its input; `unset` names
    // environment variables it must not see.
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };
    static Outcome run(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& unset, const std::filesystem::path& scratch);

    static std::string program();
    static std::string resourcesFolder();

  private:
    pid_t child_ = -1;
    std::FILE* toProgram_ = nullptr;
    std::FILE* fromProgram_ = nullptr;
    std::filesystem::path errorFile_;
};
