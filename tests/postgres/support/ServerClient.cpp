/*
 * Wraps Beast's asynchronous operations in blocking calls: a call starts an operation, then runs
 * an io_context until its handlers are done or time is up. The asynchronous form is needed because
 * a tcp_stream's deadline does not apply to synchronous operations. An UpdateSocket begins with
 * open(), which connects, upgrades, says hello and reads the welcome through next().
 * matchWithMoves() also reads through next(), and a read that fails or times out closes the
 * socket, so later reads give nothing until open() is called again.
 */
#include "tests/postgres/support/ServerClient.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

ServerAnswer callServer(int port, const std::string& method, const std::string& target,
                        const std::string& token, const json& body) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    ServerAnswer answer;
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    // `body` is sent with POST alone; for other methods it is ignored.
    if (method == "POST") {
        request.set(http::field::content_type, "application/json");
        request.body() = body.dump();
    }
    // Sets Content-Length from the body, so it has to follow the assignment above.
    request.prepare_payload();
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    // Set once, so connecting, writing and reading share these 20 seconds.
    stream.expires_after(std::chrono::seconds(20));
    stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
                         [&](beast::error_code error) {
                             if (error) {
                                 return;
                             }
                             http::async_write(stream, request, [&](beast::error_code written, std::size_t) {
                                 if (written) {
                                     return;
                                 }
                                 http::async_read(stream, buffer, response,
                                                  [&](beast::error_code read, std::size_t) {
                                                      if (!read) {
                                                          // Reached only after a complete response; a failure
                                                          // at any stage leaves the status at 0.
                                                          answer.status = response.result_int();
                                                      }
                                                  });
                             });
                         });
    // Returns when no handler is left, so the locals the handlers hold by reference outlive them.
    io.run();
    if (answer.status != 0) {
        // With exceptions off, a body that is not JSON becomes a discarded value instead of
        // throwing.
        answer.body = json::parse(response.body(), nullptr, false);
    }
    return answer;
}

bool UpdateSocket::open(int port, const std::string& token, std::int64_t since) {
    close();
    // An io_context that has run out of work stays stopped, and run() would return at once without
    // this.
    io_.restart();
    socket_.emplace(io_);
    bool opened = false;
    auto& layer = beast::get_lowest_layer(*socket_);
    layer.expires_after(std::chrono::seconds(20));
    layer.async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
        [&](beast::error_code error) {
            if (error) {
                return;
            }
            socket_->async_handshake("127.0.0.1:" + std::to_string(port), "/api/v1/updates",
                                     [&](beast::error_code shaken) { opened = !shaken; });
        });
    io_.run();
    if (!opened) {
        return false;
    }
    // The handshake's deadline would otherwise cut off later reads; next() sets its own limit with
    // run_for().
    layer.expires_never();
    socket_->text(true);
    const std::string hello = json{{"type", "hello"}, {"token", token}, {"since", since}}.dump();
    beast::error_code error;
    socket_->write(asio::buffer(hello), error);
    const std::optional<json> welcome = error ? std::nullopt : next();
    return welcome && (*welcome)["type"] == "welcome";
}

void UpdateSocket::close() {
    if (socket_) {
        beast::error_code ignored;
        beast::get_lowest_layer(*socket_).socket().close(ignored);
        // A read still pending ends now, aborted, before its handler's state goes.
        io_.restart();
        io_.run();
        socket_.reset();
    }
}

std::optional<json> UpdateSocket::next(std::chrono::milliseconds within) {
    while (socket_) {
        // A new buffer each time, because async_read appends. A ping also starts a new wait, so
        // `within` limits the wait for each message, not the whole call.
        beast::flat_buffer buffer;
        bool done = false;
        beast::error_code failure;
        io_.restart();
        socket_->async_read(buffer, [&](beast::error_code error, std::size_t) {
            done = true;
            failure = error;
        });
        io_.run_for(within);
        if (!done) {
            // The unfinished read still refers to this pass's buffer and flags, so it must be
            // ended before they go out of scope.
            close();
            return std::nullopt;
        }
        if (failure) {
            close();
            return std::nullopt;
        }
        json message = json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
        if (message.is_object() && message["type"] == "ping") {
            beast::error_code ignored;
            socket_->write(asio::buffer(json{{"type", "pong"}}.dump()), ignored);
            continue;
        }
        return message;
    }
    return std::nullopt;
}

std::optional<json> UpdateSocket::matchWithMoves(const std::string& matchId, std::size_t moves) {
    // Messages that do not fit are consumed and dropped, and the count must be equal, not just
    // reached.
    while (std::optional<json> message = next()) {
        if ((*message)["type"] == "match" && (*message)["match"]["id"] == matchId &&
            (*message)["match"]["moveCount"] == moves) {
            return (*message)["match"];
        }
    }
    return std::nullopt;
}

std::string recordOf(const json& match) {
    std::string record;
    const std::string hex = match.value("record", "");
    // Two digits make a byte: "0809" gives 0x08, 0x09. An odd last digit is dropped, and a missing
    // record gives an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        record.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return record;
}
