#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A real reversi-server on 127.0.0.1, on a port it picks itself, for tests and the bench. It
// is ended with SIGTERM when the object goes (SIGKILL if it has not ended 10 s later).
class ServerProcess {
  public:
    struct Options {
        std::filesystem::path program;
        std::filesystem::path dataDir;  // its log and output files go here too
        std::string database;           // empty: SQLite in the data directory
        std::vector<std::string> extraArguments;
        std::string name = "server";    // names its files, when several share a folder
    };

    // Null, with the reason in `error`, when it did not start listening within 60 s.
    static std::unique_ptr<ServerProcess> start(const Options& options, std::string& error);

    struct Key {};
    ServerProcess(Key, const Options& options) : options_(options) {}
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t pid() const { return pid_; }
    // Ends it at once, as a crash would; returns when it is gone.
    void kill();
    // SIGTERM and its exit status (-1 when it did not exit by itself within 10 s).
    int stop();
    std::string log() const;

  private:
    Options options_;
    pid_t pid_ = -1;
    int port_ = 0;
};
