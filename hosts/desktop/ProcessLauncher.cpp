/*
 * Starts programs through posix_spawnp and keeps their process ids until each has been waited for,
 * so that ended ones do not stay behind as zombies. Launching and destruction sweep the list
 * without blocking, while waitForAll blocks. The list has no lock, so a launcher belongs to one
 * thread at a time.
 */
#include "hosts/desktop/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

// A program still running now is neither stopped nor waited for.
ProcessLauncher::~ProcessLauncher() {
    collectFinished();
}

bool ProcessLauncher::launch(const std::vector<std::string>& command) {
    collectFinished();
    if (command.empty() || command.front().empty()) {
        engine::log("ProcessLauncher: no program to start");
        return false;
    }
    // The pointers borrow the strings of `command`, which outlives the call; the closing null ends
    // the list for the new program.
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    // posix_spawnp returns its error number instead of setting errno.
    const int error =
        posix_spawnp(&child, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        engine::log("ProcessLauncher: cannot start %s: %s", command.front().c_str(),
                    std::strerror(error));
        return false;
    }
    running_.push_back(child);
    return true;
}

void ProcessLauncher::waitForAll() {
    for (const pid_t child : running_) {
        int status = 0;
        // A signal may interrupt the wait, which is then repeated; other errors give this child
        // up.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

void ProcessLauncher::collectFinished() {
    // waitpid answers 0 for a child still running, which stays listed.
    std::erase_if(running_, [](pid_t child) {
        int status = 0;
        const pid_t answer = waitpid(child, &status, WNOHANG);
        // Ended now, or no longer ours to wait for: either way it is gone.
        return answer == child || (answer < 0 && errno != EINTR);
    });
}
