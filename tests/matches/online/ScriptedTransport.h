#pragma once

#include <string>
#include <vector>

#include "scenes/matches/online/MatchTransport.h"

// A transport that plays the server's part by hand: the test sees every request and every
// message sent on the socket, and answers, pushes, closes and fires the pauses itself.
class ScriptedTransport : public MatchTransport {
  public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        std::string token;
        AnswerHandler done;
        bool answered = false;
    };

    std::string serverAddress() const override { return "http://game.test:8080"; }

    void request(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token, AnswerHandler done) override {
        requests.push_back({method, path, body, token, std::move(done)});
    }
    void openSocket(const std::string& path, SocketHandlers handlers) override {
        socketPath = path;
        socket = std::move(handlers);
        ++socketsOpened;
        socketUp = false;
    }
    void sendOnSocket(const std::string& text) override {
        if (socketUp) {
            sentOnSocket.push_back(text);
        }
    }
    void closeSocket() override { socketUp = false; }
    void after(double seconds, std::function<void()> then) override {
        pauses.push_back(seconds);
        timers.push_back(std::move(then));
    }

    // The first unanswered request to this method and path, or null.
    Request* waiting(const std::string& method, const std::string& path) {
        for (Request& r : requests) {
            if (!r.answered && r.method == method && r.path == path) {
                return &r;
            }
        }
        return nullptr;
    }
    int count(const std::string& method, const std::string& path) const {
        int n = 0;
        for (const Request& r : requests) {
            n += r.method == method && r.path == path ? 1 : 0;
        }
        return n;
    }
    // Answers the first waiting request to the path; false when there is none.
    bool answer(const std::string& method, const std::string& path, int status,
                const std::string& body) {
        Request* r = waiting(method, path);
        if (r == nullptr) {
            return false;
        }
        r->answered = true;
        r->done({status, body});
        return true;
    }

    void serverAcceptsSocket() {
        socketUp = true;
        socket.opened();
    }
    void push(const std::string& text) { socket.message(text); }
    void dropSocket() {
        socketUp = false;
        socket.closed();
    }
    void fireTimers() {
        auto due = std::move(timers);
        timers.clear();
        for (auto& timer : due) {
            timer();
        }
    }

    std::vector<Request> requests;
    SocketHandlers socket;
    std::string socketPath;
    int socketsOpened = 0;
    bool socketUp = false;
    std::vector<std::string> sentOnSocket;
    std::vector<double> pauses;
    std::vector<std::function<void()>> timers;
};
