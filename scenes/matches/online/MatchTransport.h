#pragma once

#include <functional>
#include <string>

// How the network match service reaches the match server: HTTP calls with JSON bodies and one
// WebSocket of text messages, all without waiting. Handlers may run on any thread (a worker
// thread natively, the page's own thread in the browser); the service hands them over to the
// engine thread itself.
class MatchTransport {
  public:
    struct Answer {
        // 0 when no answer came: the server could not be reached or the connection broke.
        int status = 0;
        std::string body;
    };
    using AnswerHandler = std::function<void(Answer)>;

    struct SocketHandlers {
        std::function<void()> opened;
        std::function<void(std::string text)> message;
        // The socket closed or could not be opened; no further message follows.
        std::function<void()> closed;
    };

    virtual ~MatchTransport() = default;

    // The server's address, as "http://host:port" or "https://host", without a trailing slash.
    virtual std::string serverAddress() const = 0;

    // One call; `token` empty sends no Authorization header. `body` empty sends none.
    virtual void request(const std::string& method, const std::string& path,
                         const std::string& body, const std::string& token,
                         AnswerHandler done) = 0;

    // Opens the one socket of updates at `path`, closing any earlier one first (whose closed
    // handler is then not called).
    virtual void openSocket(const std::string& path, SocketHandlers handlers) = 0;
    // Sent once the socket is open; dropped when it is not.
    virtual void sendOnSocket(const std::string& text) = 0;
    virtual void closeSocket() = 0;

    // Runs `then` once after the given seconds (a reconnect after a pause).
    virtual void after(double seconds, std::function<void()> then) = 0;
};
