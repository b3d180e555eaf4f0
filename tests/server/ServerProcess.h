#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reversi::server::testing {

// The real reversi-server, started on 127.0.0.1 with a free port; killed when it goes.
class ServerProcess {
  public:
    // Starts the program with these arguments (plus --port 0 unless a port is given) and waits
    // for its listening line. A program that ends before it has one leaves port() at 0.
    explicit ServerProcess(std::vector<std::string> arguments);
    ~ServerProcess();

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return port_; }
    void signal(int number) const;
    // The exit status once the program has ended (nothing if it is still running by then);
    // a death by a signal is 128 + the signal.
    std::optional<int> waitForExit(std::chrono::seconds limit);
    // What the program wrote on standard error so far.
    std::string log() const;

  private:
    int pid_ = -1;
    unsigned short port_ = 0;
    std::filesystem::path logFile_;
};

}  // namespace reversi::server::testing
