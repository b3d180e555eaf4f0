#pragma once

#include <utility>  // before Asio 1.74's coroutine header, which uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A plain client of a reversi-server for tests: one HTTP call at a time, and an update socket
// read with a time limit. Every wait is bounded, so a server that does not answer fails the
// test instead of hanging it.
struct ServerAnswer {
    int status = 0;  // 0: no answer
    nlohmann::json body;
};

ServerAnswer callServer(int port, const std::string& method, const std::string& target,
                        const std::string& token, const nlohmann::json& body = nlohmann::json::object());

class UpdateSocket {
  public:
    // Connects and says hello; false when the server did not welcome it.
    bool open(int port, const std::string& token, std::int64_t since);
    void close();
    // The next message (pings answered on the way), or nothing within the time.
    std::optional<nlohmann::json> next(std::chrono::milliseconds within = std::chrono::seconds(20));
    // Messages until a "match" message of that match with that many moves.
    std::optional<nlohmann::json> matchWithMoves(const std::string& matchId, std::size_t moves);

  private:
    boost::asio::io_context io_;
    std::optional<boost::beast::websocket::stream<boost::beast::tcp_stream>> socket_;
};

// The record bytes of a MATCH's hex "record".
std::string recordOf(const nlohmann::json& match);
