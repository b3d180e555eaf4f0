/*
 * Starts the program as a child process with pipes on its input and output and a file for its
 * error stream, then talks to it in script lines. The constructor does all the launching; if a
 * step fails, `child_` stays -1 and both streams stay null, which the other methods take as "no
 * program". The commands go out through `send`, and `ask` adds the reading of one answer line.
 * `finish` closes the input, drains the output and reaps the child, in that order. The static
 * `run` shares none of this state: it launches a separate process, waits for its end and collects
 * its output from files.
 */
#include "tests/e2e/support/ProgramSession.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// Default stream formatting keeps six significant digits and no trailing zeros: 0.5 gives "0.5"
// and 160 gives "160".
std::string format(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

std::string ProgramSession::program() {
    return REVERSI_PROGRAM;
}

std::string ProgramSession::resourcesFolder() {
    return REVERSI_RESOURCES_DIR;
}

ProgramSession::ProgramSession(const Options& options) {
    // A program that ends early must not end the test with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Set before anything can fail, so `errors` has a path to read even when the launch did not
    // succeed.
    errorFile_ = options.dataDir / "program-errors.txt";
    int input[2];
    int output[2];
    // Not inherited by the programs started after this one (another session, a server):
    // a copy of this end held elsewhere would keep the program from ever seeing its input end.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry O_CLOEXEC, so the child's standard input and output
    // stay open across the exec. File actions run in the order they were added, which is why the
    // original ends are closed after the copying.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int end : {input[0], input[1], output[0], output[1]}) {
        posix_spawn_file_actions_addclose(&actions, end);
    }

    const std::string path = options.program.empty() ? program() : options.program.string();
    const std::string dataDir = options.dataDir.string();
    std::vector<std::string> arguments{
        path,         "--headless", "--data-dir",     dataDir,        "--seed",
        options.seed, "--lang",     options.language, "--frame-size", options.frameSize};
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    if (!options.renderer.empty()) {
        arguments.insert(arguments.end(), {"--renderer", options.renderer});
    }
    arguments.insert(arguments.end(), {"--script", "-"});
    // The pointers lead into the strings of `arguments`, so they are taken after the last insert;
    // a later one could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // The built resources, no sound device and no display, whatever the test's environment.
    const std::string resources =
        options.resources.empty() ? resourcesFolder() : options.resources.string();
    std::vector<std::string> environment{"REVERSI_RESOURCES_DIR=" + resources,
                                         "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
    // Inherited values of the variables set above are left out, since a name listed twice would
    // leave it open which value the program reads. The other SDL_ variables go too, as they could
    // change how the run behaves.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry(*variable);
        if (!entry.starts_with("REVERSI_RESOURCES_DIR=") && !entry.starts_with("SDL_")) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t child = -1;
    // posix_spawn returns an error number directly, 0 for success, and does not search PATH, so
    // `path` has to lead to the file itself.
    const int spawned =
        posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent lets go of the child's ends. If it kept output[1], reading `fromProgram_` would
    // not reach its end after the program exits, and `finish` would hang.
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return;
    }
    child_ = child;
    // From here the streams own the descriptors, and fclose in `finish` closes both.
    toProgram_ = fdopen(input[1], "w");
    fromProgram_ = fdopen(output[0], "r");
}

// Blocks until the program has ended. After an explicit `finish` it has nothing left to do, as the
// streams are null and `child_` is -1.
ProgramSession::~ProgramSession() {
    finish();
}

// The flush matters: a stream on a pipe is fully buffered, so without it the line could stay here
// while `ask` waits for the answer.
void ProgramSession::send(const std::string& line) {
    if (toProgram_ == nullptr) {
        return;
    }
    std::fputs((line + "\n").c_str(), toProgram_);
    std::fflush(toProgram_);
}

// Blocks until a newline or the end of the output, and drops the newline. Use it for lines that
// give exactly one answer line: with none it would wait on, and a surplus line would be taken as
// the answer to the next question.
std::string ProgramSession::ask(const std::string& line) {
    send(line);
    if (fromProgram_ == nullptr) {
        return {};
    }
    std::string answer;
    int c = 0;
    while ((c = std::fgetc(fromProgram_)) != EOF && c != '\n') {
        answer += static_cast<char>(c);
    }
    return answer;
}

// An empty or unreadable answer becomes a default JsonValue, so callers cannot tell a program that
// has gone from a malformed state here.
JsonValue ProgramSession::state() {
    return JsonValue::parse(ask("state")).value_or(JsonValue());
}

void ProgramSession::wait(double seconds) {
    send("wait " + format(seconds));
}

void ProgramSession::tap(float x, float y) {
    send("tap " + format(x) + " " + format(y));
}

void ProgramSession::cell(int index) {
    send("cell " + std::to_string(index));
}

bool ProgramSession::tapWindowButton(const JsonValue& state, std::size_t index) {
    const JsonValue& button = state["window"]["buttons"][index];
    if (button.isNull()) {
        return false;
    }
    tap(static_cast<float>(button["x"].asNumber()), static_cast<float>(button["y"].asNumber()));
    return true;
}

// Closing the input tells the program that its script is over. Reaping comes last because a
// program blocked on a full output pipe could not exit. A second call returns -1, as the status is
// handed out once.
int ProgramSession::finish() {
    if (toProgram_ != nullptr) {
        std::fclose(toProgram_);
        toProgram_ = nullptr;
    }
    if (fromProgram_ != nullptr) {
        // Whatever the program still answers is read, so that it never writes into a closed
        // pipe.
        while (std::fgetc(fromProgram_) != EOF) {
        }
        std::fclose(fromProgram_);
        fromProgram_ = nullptr;
    }
    if (child_ <= 0) {
        return -1;
    }
    int status = 0;
    const pid_t ended = waitpid(child_, &status, 0);
    child_ = -1;
    // A program ended by a signal has no exit status, so it reports -1, while a plain exit with 3
    // reports 3.
    if (ended <= 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string ProgramSession::errors() const {
    std::ifstream file(errorFile_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Output goes to files rather than pipes, so the program can write any amount to both streams
// without someone reading alongside. The files are truncated at each start, so a later run with
// the same scratch folder replaces them.
ProgramSession::Outcome ProgramSession::run(const std::vector<std::string>& arguments,
                                            const std::vector<std::string>& unset,
                                            const std::filesystem::path& scratch) {
    const std::filesystem::path outFile = scratch / "run-out.txt";
    const std::filesystem::path errFile = scratch / "run-err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> command{program()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment{"REVERSI_RESOURCES_DIR=" + resourcesFolder(),
                                         "SDL_AUDIODRIVER=dummy"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry(*variable);
        bool dropped = entry.starts_with("REVERSI_RESOURCES_DIR=");
        for (const std::string& name : unset) {
            // The "=" keeps the match to whole names: unsetting HOME leaves HOMEPAGE in place.
            dropped = dropped || entry.starts_with(name + "=");
        }
        if (!dropped) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    Outcome outcome;
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, command[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return outcome;
    }
    int status = 0;
    // After a signal the status keeps its default -1, but both files are still read below, so what
    // was written before the end is not lost.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.status = WEXITSTATUS(status);
    }
    auto slurp = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    outcome.out = slurp(outFile);
    outcome.err = slurp(errFile);
    return outcome;
}
