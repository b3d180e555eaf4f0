#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "scenes/matches/online/MatchTransport.h"

// The browser's way to the match server: fetch and one WebSocket of the page's own origin
// (the server serves the site), on the page's one thread. The page's script calls back
// through the reversi_net_* entry points below; each answer is handed to the one transport.
class WebMatchTransport : public MatchTransport {
  public:
    WebMatchTransport();
    ~WebMatchTransport() override;

    WebMatchTransport(const WebMatchTransport&) = delete;
    WebMatchTransport& operator=(const WebMatchTransport&) = delete;

    std::string serverAddress() const override;
    void request(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token, AnswerHandler done) override;
    void openSocket(const std::string& path, SocketHandlers handlers) override;
    void sendOnSocket(const std::string& text) override;
    void closeSocket() override;
    void after(double seconds, std::function<void()> then) override;

    // From the page's script.
    static void answerArrived(int call, int status, const char* body);
    static void socketOpened(int generation);
    static void socketMessage(int generation, const char* text);
    static void socketClosed(int generation);
    static void timerFired(int timer);

  private:
    std::map<int, AnswerHandler> calls_;
    std::map<int, std::function<void()>> timers_;
    SocketHandlers socket_;
    int nextCall_ = 1;
    int nextTimer_ = 1;
    int socketGeneration_ = 0;
};
