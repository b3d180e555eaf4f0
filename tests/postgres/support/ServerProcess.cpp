/*
 * Spawns the server with its output sent to files in the data directory, then polls the standard
 * output file until it names the port. From then on `pid_` says whether there is a child left to
 * signal and reap. It goes back to -1 as soon as the child is reaped, because the system may give
 * that number to another process. The destructor tries stop() first and falls back to SIGKILL.
 */
#include "tests/postgres/support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits up to `seconds` for the child to end; its exit status, or -1.
int reap(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Signals are reported as a shell does: exit code 3 gives 3, death by SIGKILL (9)
            // gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // A negative result means there is no such child to wait for, so waiting longer is no use.
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::unique_ptr<ServerProcess> ServerProcess::start(const Options& options, std::string& error) {
    auto server = std::make_unique<ServerProcess>(Key{}, options);
    std::filesystem::create_directories(options.dataDir);
    const std::filesystem::path out = options.dataDir / (options.name + ".out");
    const std::filesystem::path err = options.dataDir / (options.name + ".log");
    std::vector<std::string> command{options.program.string(), "--port", "0", "--bind",
                                     "127.0.0.1", "--data-dir", options.dataDir.string()};
    if (!options.database.empty()) {
        command.insert(command.end(), {"--database", options.database});
    }
    command.insert(command.end(), options.extraArguments.begin(), options.extraArguments.end());
    // These pointers lead into the strings of `command`, which must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Truncated, so that a port line left by an earlier run of the same name is not taken for this
    // one's. The log below is appended to and keeps earlier runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int spawned =
        posix_spawn(&server->pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        server->pid_ = -1;
        error = "cannot start " + options.program.string();
        return nullptr;
    }

    // It names its port on its first line of output once it listens.
    const std::string marker = "listening on http://127.0.0.1:";
    // 3000 tries 20 ms apart make the 60 s.
    for (int tries = 0; tries < 3000; ++tries) {
        const std::string said = readFile(out);
        const std::size_t at = said.find(marker);
        // The newline must be there too: a file read in mid-write could end in "543" when the port
        // is 54321.
        if (at != std::string::npos && said.find('\n', at) != std::string::npos) {
            server->port_ = std::atoi(said.c_str() + at + marker.size());
            return server;
        }
        // Zero seconds makes this a quick look; any result but -1 means the child has ended and is
        // already reaped.
        if (reap(server->pid_, 0) != -1) {
            server->pid_ = -1;
            error = "reversi-server ended before it listened:\n" + readFile(err);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "reversi-server did not listen within 60 s:\n" + readFile(err);
    // Dropping `server` here runs its destructor, which ends the child that never listened.
    return nullptr;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0 && stop() == -1) {
        ::kill(pid_, SIGKILL);
        reap(pid_, 10);
    }
}

void ServerProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(pid_, 10);
        pid_ = -1;
    }
}

int ServerProcess::stop() {
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    const int status = reap(pid_, 10);
    // After a timeout the pid is kept, so kill() or the destructor can still end the process.
    if (status != -1) {
        pid_ = -1;
    }
    return status;
}

std::string ServerProcess::log() const {
    return readFile(options_.dataDir / (options_.name + ".log"));
}
