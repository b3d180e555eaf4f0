#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosts/server/StaticFiles.h"

namespace boost::asio {
class io_context;
}

namespace reversi::server {

class MatchApi;
class UpdateHub;

struct HttpServerSettings {
    int maxConnections = 4096;
    int storeThreads = 4;                // storage calls block: they run on their own threads
    std::optional<StaticFiles> webSite;  // the web version's files, when there are any
};

// HTTP/1.1 and the update WebSocket on Boost.Beast: the API calls go to MatchApi on the
// storage threads, everything else is a file of the web version. Runs on the io_context of the
// caller, which may run it on several threads.
class HttpServer {
  public:
    using Log = std::function<void(const std::string&)>;

    HttpServer(boost::asio::io_context& io, MatchApi& api, UpdateHub& hub, Log log,
               HttpServerSettings settings);
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens (port 0: a free port); returns the port. Throws std::system_error.
    unsigned short listen(const std::string& address, unsigned short port);

    // Starts accepting, and the regular sweep of matches past their time limit.
    void start();

    // Stops accepting, lets the answers in flight finish and closes every socket; the
    // io_context runs out of work once they are done. Safe from any thread, and more than once.
    void stop();

    struct Impl;  // public for the connection types beside it

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace reversi::server
