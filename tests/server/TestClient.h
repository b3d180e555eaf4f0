#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace reversi::server::testing {

struct HttpReply {
    int status = 0;  // 0: no answer (the connection failed or timed out)
    std::map<std::string, std::string> headers;
    std::string body;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// One HTTP/1.1 request on its own connection to 127.0.0.1, bounded in time.
HttpReply httpRequest(unsigned short port, const std::string& method, const std::string& target,
                      const std::string& token = "", const std::string& body = "",
                      const std::map<std::string, std::string>& headers = {});

// Registers a player and returns its token.
std::string registerOverHttp(unsigned short port, const std::string& name);

// An update socket on 127.0.0.1, every wait bounded in time.
class UpdateClient {
  public:
    explicit UpdateClient(unsigned short port);
    ~UpdateClient();

    bool connected() const;
    // Ends the connection without a close handshake, as a lost network does.
    void drop();
    void sendText(const std::string& text);
    void hello(const std::string& token, std::int64_t since);
    // The next text message, or nothing when the socket closed or the wait ran out.
    std::optional<nlohmann::json> next(std::chrono::seconds limit = std::chrono::seconds(10));
    // The next message of that type, skipping the others (pings).
    std::optional<nlohmann::json> nextOfType(const std::string& type,
                                             std::chrono::seconds limit = std::chrono::seconds(10));
    // The close code the server sent, once the socket closed.
    int closeCode() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace reversi::server::testing
