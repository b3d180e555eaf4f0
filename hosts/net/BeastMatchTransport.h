#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hosts/net/ServerAddress.h"
#include "scenes/matches/online/MatchTransport.h"

// The transport of the native programs: HTTP and WebSocket with Boost.Beast on one worker
// thread of its own, and TLS with OpenSSL for https and wss. A secure server must show a
// certificate that the system's trust store (or the extra file given) vouches for, made out
// to the server's host name. Handlers run on the worker thread.
class BeastMatchTransport : public MatchTransport {
  public:
    // Seconds any one step (connect, handshake, write, read of an answer) may take.
    static constexpr int stepTimeoutSeconds = 15;

    // One line of what went wrong (a failed call, a broken socket), for the program's log.
    using LogLine = std::function<void(const std::string& line)>;

    // `log`: where failures are told (standard error when empty). `extraTrust`: a PEM file of
    // certificates trusted besides the system's (a test's own).
    explicit BeastMatchTransport(ServerAddress address, LogLine log = {},
                                 std::optional<std::filesystem::path> extraTrust = {});
    // Ends the worker thread; handlers still due are dropped without being called.
    ~BeastMatchTransport() override;

    BeastMatchTransport(const BeastMatchTransport&) = delete;
    BeastMatchTransport& operator=(const BeastMatchTransport&) = delete;

    std::string serverAddress() const override;
    void request(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token, AnswerHandler done) override;
    void openSocket(const std::string& path, SocketHandlers handlers) override;
    void sendOnSocket(const std::string& text) override;
    void closeSocket() override;
    void after(double seconds, std::function<void()> then) override;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
