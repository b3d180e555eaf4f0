/*
 * Runs the server program as a child process and talks to it over the loopback address. A start
 * spawns it and polls its health path until it answers 200, exits or runs out of time. The child's
 * id is the shared state: it is positive exactly while a child has yet to be collected, and both
 * ways of ending it reset it. The port and data folder stay the same, so a stopped server can be
 * started again in place.
 */
#include "tests/e2e/support/MatchServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it passes the test's own environment on to the
// child.
extern char** environ;

namespace {

sockaddr_in loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits for the child to end, at most `maxSeconds`; its status, or -1.
int reap(pid_t child, double maxSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            // A child ended by a signal has no exit code and counts as -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    // The blocking wait collects the killed child, which would otherwise remain as a zombie.
    waitpid(child, nullptr, 0);
    return -1;
}

}  // namespace

MatchServerProcess::MatchServerProcess(std::filesystem::path program,
                                       std::filesystem::path dataDir)
    : program_(std::move(program)), dataDir_(std::move(dataDir)) {}

MatchServerProcess::~MatchServerProcess() {
    kill();
}

unsigned short MatchServerProcess::freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back; the
    // result is 0 if the bind fails.
    sockaddr_in address = loopback(0);
    unsigned short port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        socklen_t size = sizeof address;
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    close(socket);
    return port;
}

// Returns 0 when there is no connection or no usable answer, so callers can poll a server that is
// not up yet. The receive timeout of 2 s keeps a silent server from blocking the test.
int MatchServerProcess::statusOf(unsigned short port, const std::string& path) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    int status = 0;
    timeval timeout{2, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the peer into an error result; without it
        // SIGPIPE would end the test process.
        if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char answer[64] = {};
            const ssize_t got = recv(socket, answer, sizeof answer - 1, 0);
            // In "HTTP/1.1 200" the code starts at index 9 and ends at 11, so more than 12 bytes
            // guarantee it is complete. Reading one byte less than the buffer holds keeps the text
            // terminated.
            if (got > 12 && std::string(answer, 5) == "HTTP/") {
                status = std::atoi(answer + 9);
            }
        }
    }
    close(socket);
    return status;
}

bool MatchServerProcess::start(double maxSeconds) {
    if (child_ > 0) {
        return false;
    }
    // The port is picked once and kept, so clients can reach a restarted server at the same
    // address.
    if (port_ == 0) {
        port_ = freePort();
    }
    std::filesystem::create_directories(dataDir_);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logFile = (dataDir_ / "server-log.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Opened for appending, so the log of an earlier run survives a restart.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> arguments{program_.string(), "--port", std::to_string(port_),
                                       "--data-dir", dataDir_.string()};
    // These pointers refer to the strings in `arguments`, which must stay unchanged until the
    // spawn; the list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    child_ = child;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (statusOf(port_, "/healthz") == 200) {
            return true;
        }
        // The child ended before it was ready. This call has already collected it, so the id is
        // cleared to keep a later kill from hitting an unrelated process that reuses it.
        if (waitpid(child_, nullptr, WNOHANG) == child_) {
            child_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On a timeout the child is still running and its id is kept, so stop or kill can end it.
    return false;
}

void MatchServerProcess::kill() {
    // The guard matters: a kill with id -1 would signal every process the user may signal.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }
}

// Asks the server to end and returns its exit code; the result is -1 if none is running, a signal
// ended it, or it had to be killed after 20 s.
int MatchServerProcess::stop() {
    if (child_ <= 0) {
        return -1;
    }
    ::kill(child_, SIGTERM);
    const int status = reap(child_, 20);
    child_ = -1;
    return status;
}

// Holds the error output of every start in this folder; a file that does not exist reads as empty
// text.
std::string MatchServerProcess::log() const {
    std::ifstream file(dataDir_ / "server-log.txt");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
