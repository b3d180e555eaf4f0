#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// Starts helper programs of the desktop (the web-page opener) without a shell: the program is
// looked up on PATH and gets its arguments exactly as given, with the standard input taken
// from /dev/null so that it cannot read the game's own input. Finished programs are collected
// on the next start and when the launcher goes, without waiting for any.
class ProcessLauncher {
  public:
    ProcessLauncher() = default;
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
    ~ProcessLauncher();

    // Starts `command[0]` with `command` as its arguments; false (and a log line) when it could
    // not be started.
    bool launch(const std::vector<std::string>& command);

    // Waits until every program started so far has ended.
    void waitForAll();

  private:
    void collectFinished();

    std::vector<pid_t> running_;
};
