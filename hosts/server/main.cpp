// reversi-server: the online match server of the game.
#include <utility>  // asio's awaitable needs std::exchange before its own headers

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "hosts/server/HttpServer.h"
#include "hosts/server/MatchApi.h"
#include "hosts/server/ServerLog.h"
#include "hosts/server/ServerOptions.h"
#include "hosts/server/StorageFactory.h"
#include "hosts/server/StoreError.h"
#include "hosts/server/UpdateHub.h"

namespace {

using namespace reversi::server;

// How long the answers in flight may take after SIGTERM before the program ends anyway.
constexpr auto stopGrace = std::chrono::seconds(10);

// The built web version beside this program's build folder (build/hosts/server/reversi-server
// → build-web/site), if there is one.
std::optional<std::filesystem::path> builtWebSite() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    const auto site =
        program.parent_path().parent_path().parent_path().parent_path() / "build-web" / "site";
    if (std::filesystem::is_regular_file(site / "index.html", error)) {
        return site;
    }
    return std::nullopt;
}

int run(const ServerOptions& options) {
    UpdateHub hub;
    Storage storage;
    try {
        storage = openStorage(options.dataDir, options.databaseUrl, hub);
    } catch (const std::exception& error) {
        logLine(std::string("reversi-server cannot start: ") + error.what());
        return 1;
    }
    MatchApi api(*storage.store, *storage.events, logLine, MatchApi::systemClock,
                 ApiLimits{options.requestsPerSecond, options.requestsPerSecond * 3});
    hub.setReader(api.hubReader());
    // Changes announced by other servers are read through the API on the listener's thread:
    // the listener stops before the API goes, on every way out of here.
    struct ListenerStop {
        Storage& storage;
        ~ListenerStop() { storage.events.reset(); }
    } listenerStop{storage};

    HttpServerSettings settings;
    settings.maxConnections = options.maxConnections;
    const auto webRoot = options.webRoot ? options.webRoot : builtWebSite();
    if (webRoot) {
        settings.webSite.emplace(*webRoot);
    }

    boost::asio::io_context io(options.threads);
    HttpServer server(io, api, hub, logLine, std::move(settings));
    unsigned short port = 0;
    try {
        port = server.listen(options.bindAddress, options.port);
    } catch (const std::exception& error) {
        logLine("reversi-server cannot listen on " + options.bindAddress + ":" +
                std::to_string(options.port) + ": " + error.what());
        return 1;
    }
    std::atomic<bool> forced{false};
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int signal) {
        if (error) {
            return;
        }
        logLine(std::string("reversi-server stopping on ") +
                (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        server.stop();
        // A client that never reads its answer must not hold the program up for ever.
        std::thread([&io, &forced] {
            std::this_thread::sleep_for(stopGrace);
            forced = true;
            io.stop();
        }).detach();
    });
    server.start();

    const std::string host = options.bindAddress.find(':') != std::string::npos
                                 ? "[" + options.bindAddress + "]"
                                 : options.bindAddress;
    // The database address is not logged: it may hold a password.
    logLine(std::string("reversi-server started: ") +
            (options.databaseUrl.empty() ? "SQLite in " + options.dataDir.string()
                                         : std::string("PostgreSQL")) +
            (webRoot ? "; web version from " + webRoot->string() : "; no web version to serve"));
    std::cout << "reversi-server listening on http://" << host << ":" << port << std::endl;

    std::vector<std::thread> threads;
    for (int i = 1; i < options.threads; ++i) {
        threads.emplace_back([&io] { io.run(); });
    }
    io.run();
    for (auto& thread : threads) {
        thread.join();
    }
    if (forced) {
        // Connections still open after the grace period are dropped with the process; every
        // acknowledged change is committed already.
        logLine("reversi-server stopped, dropping the connections still open");
        std::_Exit(0);
    }
    logLine("reversi-server stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A client that goes away mid-answer is an error of that write, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);
    const auto parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        if (error->helpRequested) {
            std::cout << serverUsage;
            return 0;
        }
        std::cerr << "reversi-server: " << error->message << "\n" << serverUsage;
        return 2;
    }
    return run(std::get<ServerOptions>(parsed));
}
