/*
 * Plays one simulated player against the server over two connections: a websocket that receives
 * match states and an HTTP connection that posts moves, accepts and rematches. States from both go
 * through heard, which updates what is known of the match and queues the reaction, a move only
 * after a thinking pause. The answer to a post comes back to heard, so play keeps itself going.
 * Send times lie in a map shared between players, where the opponent's socket finds them. Nothing
 * is locked, so one thread has to run the io_context.
 */
#include "bench/server/LoadPlayer.h"

#include "tests/postgres/support/NextMove.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::use_awaitable;
using nlohmann::json;
using tcp = asio::ip::tcp;

namespace {

// Turns "0a1f" into the two bytes 0x0a and 0x1f. An odd last digit is dropped, and empty text
// gives an empty string. std::stoi throws on a pair that does not start with a hex digit.
std::string bytesOfHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace

LoadPlayer::LoadPlayer(asio::io_context& io, Setup setup, LoadMetrics& metrics,
                       MovesInFlight& moves)
    : io_(io),
      setup_(std::move(setup)),
      metrics_(metrics),
      moves_(moves),
      random_(setup_.seed),
      http_(io),
      updates_(io) {}

// The player has to be owned by a shared_ptr, because the coroutines call shared_from_this to keep
// it alive while they are suspended.
void LoadPlayer::start(std::function<void()> ready) {
    asio::co_spawn(io_, listen(std::move(ready)), asio::detached);
}

// The flag is set before the sockets close, so that the aborted reads and writes are not counted
// as errors. A thinking coroutine still waits out its timer, then sees the flag and ends.
void LoadPlayer::stop() {
    stopped_ = true;
    beast::error_code ignored;
    http_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    http_.socket().close(ignored);
    beast::get_lowest_layer(updates_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(updates_).socket().close(ignored);
}

void LoadPlayer::fail(const std::string& what) {
    ++metrics_.errors[what];
}

asio::awaitable<void> LoadPlayer::listen(std::function<void()> ready) {
    auto self = shared_from_this();
    try {
        tcp::resolver resolver(io_);
        const auto endpoints =
            co_await resolver.async_resolve(setup_.host, setup_.port, use_awaitable);
        co_await http_.async_connect(endpoints, use_awaitable);
        // Without this, small writes could be held back to be merged, which would add to the
        // measured latencies.
        http_.socket().set_option(tcp::no_delay(true));
        auto& layer = beast::get_lowest_layer(updates_);
        co_await layer.async_connect(endpoints, use_awaitable);
        layer.socket().set_option(tcp::no_delay(true));
        // The websocket layer has its own timeouts, set on the next line; the timer of the TCP
        // layer below has to be off so that the two do not interfere.
        layer.expires_never();
        updates_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        co_await updates_.async_handshake(setup_.host + ":" + setup_.port, "/api/v1/updates",
                                          use_awaitable);
        updates_.text(true);
        const std::string hello =
            json{{"type", "hello"}, {"token", setup_.token}, {"since", 0}}.dump();
        co_await updates_.async_write(asio::buffer(hello), use_awaitable);
        beast::flat_buffer buffer;
        while (!stopped_) {
            // async_read appends to the buffer, so the previous message has to go first.
            buffer.clear();
            co_await updates_.async_read(buffer, use_awaitable);
            const json message =
                json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
            const std::string type = message.is_object() ? message.value("type", "") : "";
            if (type == "welcome") {
                ready();
            } else if (type == "match") {
                heard(message["match"], true);
            } else if (type == "ping") {
                // Written from the reading coroutine itself, so two writes on the websocket never
                // overlap.
                const std::string pong = json{{"type", "pong"}}.dump();
                co_await updates_.async_write(asio::buffer(pong), use_awaitable);
            } else {
                fail("socket: unexpected message");
            }
        }
    } catch (const boost::system::system_error& error) {
        if (!stopped_) {
            fail("socket: " + error.code().message());
        }
    } catch (const std::exception& error) {
        fail(std::string("socket: ") + error.what());
    }
}

void LoadPlayer::heard(const json& match, bool pushed) {
    const std::string id = match.value("id", "");
    Match& known = matches_[id];
    const std::int64_t seq = match.value("seq", std::int64_t{0});
    const std::string record = bytesOfHex(match.value("record", ""));
    known.youMoveFirst = match.value("youMoveFirst", false);
    if (pushed && !record.empty()) {
        // The opponent's move reaching this socket ends the measure of "move sent -> pushed".
        const std::size_t last = record.size() - 1;
        // The record holds one byte per move, and whoever moves first owns the even indexes. With
        // 4 bytes the last index is 3, which is the opponent's move for a player who moves first.
        // This runs before the age check below, so an older state can still end a measure.
        const bool lastIsMine = (last % 2 == 0) == known.youMoveFirst;
        const auto sent = moves_.sentAt.find({id, last});
        if (!lastIsMine && sent != moves_.sentAt.end()) {
            if (metrics_.measuring) {
                metrics_.pushMs.push_back(LoadMetrics::millisecondsSince(sent->second));
            }
            moves_.sentAt.erase(sent);
        }
    }
    if (seq < known.seq) {
        return;  // an older state than the one already known
    }
    known.seq = seq;
    known.record = record;
    known.yourTurn = match.value("yourTurn", false);
    known.ended = match.value("ended", false);
    known.outcome = match.value("outcome", 0);

    // The flag is set when the request is queued, not when it is answered, so a repeated state
    // does not post it twice. The empty match id marks a request that is not timed as a move.
    if (known.outcome == 7 && !known.accepted) {
        known.accepted = true;
        enqueue({"/api/v1/matches/" + id + "/accept", "{}", "", 0});
    }
    if (known.ended && known.youMoveFirst && !known.rematchAsked) {
        known.rematchAsked = true;
        enqueue({"/api/v1/matches/" + id + "/rematch", "{}", "", 0});
    }
    // Allows one thinking pause at a time per match; thinkThenMove clears the flag.
    if (known.yourTurn && !known.ended && !known.moveScheduled) {
        known.moveScheduled = true;
        asio::co_spawn(io_, thinkThenMove(id), asio::detached);
    }
}

asio::awaitable<void> LoadPlayer::thinkThenMove(std::string matchId) {
    auto self = shared_from_this();
    std::uniform_int_distribution<long> think(setup_.thinkMin.count(), setup_.thinkMax.count());
    asio::steady_timer timer(io_, std::chrono::milliseconds(think(random_)));
    co_await timer.async_wait(use_awaitable);
    // Looked up after the wait, because newer states may have arrived meanwhile; the turn is
    // checked again for the same reason.
    Match& known = matches_[matchId];
    known.moveScheduled = false;
    if (stopped_ || !known.yourTurn || known.ended) {
        co_return;
    }
    const std::optional<unsigned char> byte = nextLegalByte(known.record);
    if (!byte) {
        co_return;
    }
    known.yourTurn = false;  // until the answer says otherwise
    // The zero-based index of the new move: after 4 moves it is 4, the last index of the 5-byte
    // record the opponent is then sent, so both sides use the same key.
    const std::size_t number = known.record.size();
    enqueue({"/api/v1/matches/" + matchId + "/moves",
             json{{"number", number}, {"move", *byte}}.dump(), matchId, number});
}

void LoadPlayer::enqueue(Request request) {
    queue_.push_back(std::move(request));
    if (!sending_) {
        // Set before the coroutine starts, so that a second request queued meanwhile joins the
        // queue instead of starting another sender on the same connection.
        sending_ = true;
        asio::co_spawn(io_, sendQueued(), asio::detached);
    }
}

asio::awaitable<void> LoadPlayer::sendQueued() {
    auto self = shared_from_this();
    while (!queue_.empty() && !stopped_) {
        const Request request = queue_.front();
        queue_.pop_front();
        http::request<http::string_body> message{http::verb::post, request.target, 11};
        message.set(http::field::host, setup_.host + ":" + setup_.port);
        message.set(http::field::authorization, "Bearer " + setup_.token);
        message.set(http::field::content_type, "application/json");
        message.keep_alive(true);
        message.body() = request.body;
        message.prepare_payload();
        const auto sent = LoadMetrics::Clock::now();
        // Stored before the write, because the push can reach the opponent before this player has
        // its answer.
        if (!request.matchId.empty()) {
            moves_.sentAt[{request.matchId, request.number}] = sent;
        }
        try {
            // One limit of 10 seconds covers both the write and the read.
            http_.expires_after(std::chrono::seconds(10));
            co_await http::async_write(http_, message, use_awaitable);
            beast::flat_buffer buffer;
            http::response<http::string_body> answer;
            co_await http::async_read(http_, buffer, answer, use_awaitable);
            const int status = answer.result_int();
            const json body = json::parse(answer.body(), nullptr, false);
            if (status >= 400) {
                fail(std::to_string(status) + " " +
                     (body.is_object() ? body.value("error", "?") : std::string("?")));
                // A refused move will not be pushed, so its start time is removed.
                if (!request.matchId.empty()) {
                    moves_.sentAt.erase({request.matchId, request.number});
                }
                continue;
            }
            if (!request.matchId.empty() && metrics_.measuring) {
                metrics_.ackMs.push_back(LoadMetrics::millisecondsSince(sent));
                ++metrics_.movesAcknowledged;
            }
            if (body.is_object() && body.contains("id")) {
                // Passed as not pushed, so the player's own answer does not end a push measure.
                heard(body, false);
            }
        } catch (const boost::system::system_error& error) {
            if (!stopped_) {
                fail("http: " + error.code().message());
            }
            break;
        }
    }
    sending_ = false;
}
