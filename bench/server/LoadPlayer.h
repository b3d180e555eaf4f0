#pragma once

#include <utility>  // before Asio 1.74's coroutine header, which uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "bench/server/LoadMetrics.h"

// The moves in flight of every player of a run, by match and move number: when the opponent's
// socket hears of a move, the time it was sent is found here.
struct MovesInFlight {
    std::map<std::pair<std::string, std::size_t>, LoadMetrics::Clock::time_point> sentAt;
};

// One simulated player: an HTTP connection (kept alive) and an update socket to its server.
// It moves a thinking time after it learns that it is its turn, with the first move the rules
// allow, and asks for a rematch (or accepts one) when a match ends, so that it keeps playing.
// Everything runs on one io_context thread.
class LoadPlayer : public std::enable_shared_from_this<LoadPlayer> {
  public:
    struct Setup {
        std::string host = "127.0.0.1";
        std::string port;
        std::string token;
        std::chrono::milliseconds thinkMin{500};
        std::chrono::milliseconds thinkMax{1500};
        unsigned seed = 1;
    };

    LoadPlayer(boost::asio::io_context& io, Setup setup, LoadMetrics& metrics,
               MovesInFlight& moves);

    // Connects both sockets and says hello; `ready` is called once the welcome has come.
    void start(std::function<void()> ready);
    // Closes both sockets; nothing more is sent.
    void stop();

  private:
    struct Request {
        std::string target;
        std::string body;
        std::string matchId;     // of a move, else empty
        std::size_t number = 0;  // of a move
    };
    struct Match {
        std::string record;
        bool yourTurn = false;
        bool ended = false;
        bool youMoveFirst = false;
        int outcome = 0;
        bool moveScheduled = false;
        bool rematchAsked = false;
        bool accepted = false;
        std::int64_t seq = 0;
    };

    boost::asio::awaitable<void> listen(std::function<void()> ready);
    boost::asio::awaitable<void> sendQueued();
    boost::asio::awaitable<void> thinkThenMove(std::string matchId);
    void heard(const nlohmann::json& match, bool pushed);
    void enqueue(Request request);
    void fail(const std::string& what);

    boost::asio::io_context& io_;
    Setup setup_;
    LoadMetrics& metrics_;
    MovesInFlight& moves_;
    std::mt19937 random_;
    boost::beast::tcp_stream http_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> updates_;
    std::deque<Request> queue_;
    bool sending_ = false;
    bool stopped_ = false;
    std::map<std::string, Match> matches_;
};
