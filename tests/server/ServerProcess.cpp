/*
 * Runs the server program as a child process and learns its port from what it prints. The
 * constructor forks, leads the child's standard output into a pipe and its standard error into a
 * log file, and reads the pipe until the listening line is there. The process id ties the methods
 * together: signalling and waiting act only while it is positive, and the destructor kills and
 * collects a child that is still held.
 */
#include "tests/server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace reversi::server::testing {

namespace {

constexpr auto startLimit = std::chrono::seconds(30);

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> arguments) {
    static int started = 0;
    // The process id and the running count give each server its own log, so the second one started
    // here ends in "-2.txt".
    logFile_ = std::filesystem::temp_directory_path() /
               ("reversi-server-log-" + std::to_string(::getpid()) + "-" +
                std::to_string(++started) + ".txt");
    bool portGiven = false;
    for (const auto& argument : arguments) {
        portGiven = portGiven || argument == "--port";
    }
    if (!portGiven) {
        // Port 0 lets the system pick a free port, which is why the real number has to be read
        // from the output.
        arguments.insert(arguments.begin(), {"--port", "0"});
    }
    // Inserted last so that it ends up first, as argv[0], ahead of the port option.
    arguments.insert(arguments.begin(), REVERSI_SERVER_PROGRAM);

    int output[2];
    if (::pipe(output) != 0) {
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        const int log = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, STDERR_FILENO);
        ::close(output[0]);
        // The pointers lead into the strings of arguments, which stay unchanged until execv; execv
        // needs the null pointer at the end.
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    const std::string marker = "reversi-server listening on http://127.0.0.1:";
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output[0], POLLIN, 0};
        // The short wait returns to the loop condition, so a silent program cannot hold the
        // constructor past the deadline.
        if (::poll(&ready, 1, 200) <= 0) {
            continue;
        }
        char chunk[256];
        const ssize_t got = ::read(output[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;  // the program ended
        }
        text.append(chunk, static_cast<std::size_t>(got));
        const auto at = text.find(marker);
        // A read may end in the middle of the number. Without waiting for the line end, "80"
        // followed later by "80" would be taken as port 80 instead of 8080.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port_ = static_cast<unsigned short>(std::stoi(text.substr(at + marker.size())));
            break;
        }
    }
    ::close(output[0]);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(logFile_, ignored);
}

void ServerProcess::signal(int number) const {
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

std::optional<int> ServerProcess::waitForExit(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is collected now and the system may reuse its id, so the destructor and
            // signal() must no longer act on it.
            pid_ = -1;
            // A child killed by signal 9 gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::string ServerProcess::log() const {
    // The file is opened anew on each call, so the text reaches up to what has been written by
    // then.
    std::ifstream file(logFile_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace reversi::server::testing
