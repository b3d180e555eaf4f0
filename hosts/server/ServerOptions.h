#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace reversi::server {

// The command line of reversi-server.
struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    unsigned short port = 8080;  // 0: any free port (the listening line names it)
    std::filesystem::path dataDir;
    std::string databaseUrl;                       // empty: SQLite in the data directory
    std::optional<std::filesystem::path> webRoot;  // none: the built web version, if any
    int maxConnections = 4096;
    double requestsPerSecond = 20;  // per player; 0 turns the limit off
    int threads = 4;
};

inline constexpr const char* serverUsage =
    "usage: reversi-server --port N --data-dir DIR [--database postgresql://...] [--web-root DIR]\n"
    "                      [--bind ADDR] [--max-connections N] [--rate-limit PER_SECOND]\n"
    "                      [--threads N]\n";

// The options, or a sentence saying what is wrong with them. "--help" gives the usage text as
// the error, with helpRequested set.
struct OptionsError {
    std::string message;
    bool helpRequested = false;
};
std::variant<ServerOptions, OptionsError> parseServerOptions(
    const std::vector<std::string>& arguments);

}  // namespace reversi::server
