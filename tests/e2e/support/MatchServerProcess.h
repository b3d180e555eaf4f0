#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// The real `reversi-server` on 127.0.0.1 with a data folder of the test's, started, killed and
// started again on the same port and data as a test needs.
class MatchServerProcess {
  public:
    MatchServerProcess(std::filesystem::path program, std::filesystem::path dataDir);
    ~MatchServerProcess();
    MatchServerProcess(const MatchServerProcess&) = delete;
    MatchServerProcess& operator=(const MatchServerProcess&) = delete;

    // Starts it (on the same port as before, after the first start) and waits until /healthz
    // answers 200, at most `maxSeconds`; false when it never does.
    bool start(double maxSeconds = 20);
    // Ends it at once, as a power cut would: nothing is flushed or closed in good order.
    void kill();
    // SIGTERM, and the exit status (-1 when it did not end by itself in time).
    int stop();

    unsigned short port() const { return port_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // What the server wrote to its error stream.
    std::string log() const;

    // A port nothing listens on now.
    static unsigned short freePort();
    // The status of GET `path` on the port, or 0 when nothing answers.
    static int statusOf(unsigned short port, const std::string& path);

  private:
    std::filesystem::path program_;
    std::filesystem::path dataDir_;
    unsigned short port_ = 0;
    pid_t child_ = -1;
};
