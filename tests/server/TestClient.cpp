#include "tests/server/TestClient.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace reversi::server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto requestLimit = std::chrono::seconds(20);

// Runs the io_context until the flag is set or the time is up.
bool runUntil(asio::io_context& io, const bool& done, std::chrono::steady_clock::duration limit) {
    // The flag comes by reference because handlers set it while the context runs. Running in
    // slices of 50 ms lets the loop look at the flag and the clock even when other work is still
    // pending.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A context that has run out of work counts as stopped, and run_for would return at once until
    // it is restarted.
    io.restart();
    while (!done && std::chrono::steady_clock::now() < deadline) {
        io.run_for(std::chrono::milliseconds(50));
        io.restart();
    }
    return done;
}

}  // namespace

HttpReply httpRequest(unsigned short port, const std::string& method, const std::string& target,
                      const std::string& token, const std::string& body,
                      const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::flat_buffer buffer;
    // Beast writes the version as a number: 11 is HTTP/1.1.
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    // These come after the standard fields and set() replaces a field, so a caller can override
    // Host or Authorization.
    for (const auto& [name, value] : headers) {
        request.set(name, value);
    }
    request.body() = body;
    // Sets the Content-Length from the body, so the body has to be in place first.
    request.prepare_payload();
    http::response_parser<http::string_body> parser;
    // Beast's default limit for a response is lower than these 64 MiB, and a body above the limit
    // ends the read with an error.
    parser.body_limit(64 * 1024 * 1024);
    HttpReply reply;
    bool done = false;
    // Set once before connecting, so the one limit covers connecting, writing and reading
    // together.
    stream.expires_after(requestLimit);
    stream.async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code error) {
            if (error) {
                done = true;
                return;
            }
            http::async_write(stream, request, [&](beast::error_code, std::size_t) {
                // A refusal may come before the whole body is taken: read the answer either way.
                http::async_read(stream, buffer, parser,
                                 [&](beast::error_code readError, std::size_t) {
                                     if (!readError) {
                                         const auto& response = parser.get();
                                         reply.status = static_cast<int>(response.result_int());
                                         for (const auto& field : response) {
                                             // If a field occurs twice, the later value stays.
                                             reply.headers[std::string(field.name_string())] =
                                                 std::string(field.value());
                                         }
                                         reply.body = response.body();
                                     }
                                     done = true;
                                 });
            });
        });
    // On a failed connection, a failed read or a timeout the reply goes back as it was created,
    // without a status from the server.
    runUntil(io, done, requestLimit);
    return reply;
}

std::string registerOverHttp(unsigned short port, const std::string& name) {
    const HttpReply reply =
        httpRequest(port, "POST", "/api/v1/players", "", nlohmann::json{{"name", name}}.dump());
    const auto body = reply.json();
    // An empty string tells the caller that the registration failed; the token is looked up only
    // after a 201.
    return reply.status == 201 ? body["token"].get<std::string>() : std::string();
}

// The state the handlers share with the client's methods. The context is declared first because
// the stream is built on it and must be destroyed before it. The reading flag is true while a read
// is outstanding, and arrived holds a message until next() takes it.
struct UpdateClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    bool open = false;
    bool closed = false;
    bool reading = false;
    std::optional<std::string> arrived;
};

UpdateClient::UpdateClient(unsigned short port) : impl_(std::make_unique<Impl>()) {
    bool done = false;
    beast::get_lowest_layer(impl_->ws).expires_after(requestLimit);
    beast::get_lowest_layer(impl_->ws).async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code error) {
            if (error) {
                done = true;
                return;
            }
            // The limit was for connecting only; left in place, it would cut a connection that
            // later sits idle waiting for updates.
            beast::get_lowest_layer(impl_->ws).expires_never();
            impl_->ws.async_handshake("127.0.0.1", "/api/v1/updates",
                                      [&](beast::error_code handshakeError) {
                                          // A failed connection or handshake leaves open false,
                                          // which the caller sees through connected().
                                          impl_->open = !handshakeError;
                                          done = true;
                                      });
        });
    runUntil(impl_->io, done, requestLimit);
}

UpdateClient::~UpdateClient() {
    drop();
}

// Closes the TCP socket without a WebSocket close handshake, so the server sees the connection
// simply vanish. A second call does nothing, which lets a test drop the client before the
// destructor does.
void UpdateClient::drop() {
    if (impl_->open && !impl_->closed) {
        beast::error_code ignored;
        beast::get_lowest_layer(impl_->ws).socket().close(ignored);
        impl_->closed = true;
    }
}

bool UpdateClient::connected() const {
    return impl_->open && !impl_->closed;
}

void UpdateClient::sendText(const std::string& text) {
    bool done = false;
    impl_->ws.text(true);
    // The buffer only points at the text, so the call stays here until the write has ended or the
    // limit has passed.
    impl_->ws.async_write(asio::buffer(text), [&](beast::error_code, std::size_t) { done = true; });
    runUntil(impl_->io, done, requestLimit);
}

void UpdateClient::hello(const std::string& token, std::int64_t since) {
    sendText(nlohmann::json{{"type", "hello"}, {"token", token}, {"since", since}}.dump());
}

// Returns one message, or nothing if the connection is closed or the time runs out. A read that
// outlasts the limit stays outstanding, and a later call waits for that same read, so its message
// is not lost.
std::optional<nlohmann::json> UpdateClient::next(std::chrono::seconds limit) {
    if (!impl_->open || impl_->closed) {
        return std::nullopt;
    }
    // A WebSocket stream allows only one read at a time, so a second must not start while the
    // first is pending.
    if (!impl_->reading) {
        impl_->reading = true;
        impl_->ws.async_read(impl_->buffer,
                             [impl = impl_.get()](beast::error_code error, std::size_t) {
                                 impl->reading = false;
                                 if (error) {
                                     impl->closed = true;
                                 } else {
                                     impl->arrived = beast::buffers_to_string(impl->buffer.data());
                                     // The buffer is reused; without emptying it, the next message
                                     // would be appended to this one.
                                     impl->buffer.consume(impl->buffer.size());
                                 }
                             });
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!impl_->arrived && !impl_->closed && std::chrono::steady_clock::now() < deadline) {
        impl_->io.restart();
        impl_->io.run_for(std::chrono::milliseconds(50));
    }
    if (!impl_->arrived) {
        return std::nullopt;
    }
    // Text that is not JSON becomes a discarded value instead of an exception.
    auto message = nlohmann::json::parse(*impl_->arrived, nullptr, false);
    impl_->arrived.reset();
    return message;
}

// Messages of other types that come first are taken and dropped, so a test has to ask for the
// types in the order it expects them.
std::optional<nlohmann::json> UpdateClient::nextOfType(const std::string& type,
                                                       std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto message = next(limit);
        if (!message) {
            return std::nullopt;
        }
        if ((*message)["type"] == type) {
            return message;
        }
    }
    return std::nullopt;
}

// The server's close code becomes known only when a read started by next() meets the close, so a
// test has to call next() before asking for it. Until then the answer is 0.
int UpdateClient::closeCode() const {
    return impl_->closed ? static_cast<int>(impl_->ws.reason().code) : 0;
}

}  // namespace reversi::server::testing
