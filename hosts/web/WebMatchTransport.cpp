/*
 * Carries requests, one socket and timers between C++ and the page's script. Outgoing calls hand
 * plain C strings and numbers to the imported functions. A request or timer leaves its callback in
 * a map under a fresh number, and the script later returns that number through the exported entry
 * points at the end. Those forward to static methods, which find the object through `current` and
 * run the stored callback at most once. Socket events carry a generation instead, and those of an
 * earlier generation are dropped.
 */
#include "hosts/web/WebMatchTransport.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

extern "C" {
void reversi_net_origin(char** origin);
void reversi_net_fetch(int call, const char* method, const char* path, const char* body,
                       const char* token);
void reversi_net_socket_open(int generation, const char* path);
void reversi_net_socket_send(const char* text);
void reversi_net_socket_close();
void reversi_net_after(int timer, double milliseconds);
}

namespace {

// The script's callbacks carry no object pointer, so the static methods reach the transport
// through this one; while it is null they do nothing.
WebMatchTransport* current = nullptr;

}  // namespace

WebMatchTransport::WebMatchTransport() {
    current = this;
}

WebMatchTransport::~WebMatchTransport() {
    reversi_net_socket_close();
    current = nullptr;
}

std::string WebMatchTransport::serverAddress() const {
    // The script stores a heap string here and this side frees it. A pointer left null gives an
    // empty address, and free accepts null.
    char* text = nullptr;
    reversi_net_origin(&text);
    std::string origin = text != nullptr ? text : "";
    std::free(text);
    return origin;
}

void WebMatchTransport::request(const std::string& method, const std::string& path,
                                const std::string& body, const std::string& token,
                                AnswerHandler done) {
    const int call = nextCall_++;
    // Stored before the fetch starts, so that even an immediate answer finds its handler.
    calls_[call] = std::move(done);
    reversi_net_fetch(call, method.c_str(), path.c_str(), body.c_str(), token.c_str());
}

void WebMatchTransport::openSocket(const std::string& path, SocketHandlers handlers) {
    socket_ = std::move(handlers);
    // Raised before opening, so late events of the previous socket no longer match. Open, close
    // and open again give 1, 2 and 3, and a message still marked 1 is ignored.
    reversi_net_socket_open(++socketGeneration_, path.c_str());
}

void WebMatchTransport::sendOnSocket(const std::string& text) {
    reversi_net_socket_send(text.c_str());
}

void WebMatchTransport::closeSocket() {
    // Events still carrying the old number are dropped from here on, so they do not reach the
    // `closed` handler either.
    ++socketGeneration_;
    reversi_net_socket_close();
}

void WebMatchTransport::after(double seconds, std::function<void()> then) {
    const int timer = nextTimer_++;
    timers_[timer] = std::move(then);
    reversi_net_after(timer, seconds * 1000.0);
}

void WebMatchTransport::answerArrived(int call, int status, const char* body) {
    if (current == nullptr) {
        return;
    }
    const auto it = current->calls_.find(call);
    if (it == current->calls_.end()) {
        return;
    }
    // Moved out and erased before the call: the handler may start new requests, which change the
    // map, and a repeated answer with this number finds nothing.
    AnswerHandler done = std::move(it->second);
    current->calls_.erase(it);
    done({status, body != nullptr ? body : ""});
}

void WebMatchTransport::socketOpened(int generation) {
    // The handler itself is tested too, because calling an empty std::function throws.
    if (current != nullptr && generation == current->socketGeneration_ && current->socket_.opened) {
        current->socket_.opened();
    }
}

void WebMatchTransport::socketMessage(int generation, const char* text) {
    if (current != nullptr && generation == current->socketGeneration_ &&
        current->socket_.message) {
        current->socket_.message(text != nullptr ? text : "");
    }
}

void WebMatchTransport::socketClosed(int generation) {
    if (current != nullptr && generation == current->socketGeneration_ && current->socket_.closed) {
        current->socket_.closed();
    }
}

void WebMatchTransport::timerFired(int timer) {
    if (current == nullptr) {
        return;
    }
    const auto it = current->timers_.find(timer);
    if (it == current->timers_.end()) {
        return;
    }
    // Taken out first, as for answers, so the callback may call after() again.
    std::function<void()> then = std::move(it->second);
    current->timers_.erase(it);
    then();
}

// The page's script owns the strings it passes and frees them after the call.
extern "C" {
EMSCRIPTEN_KEEPALIVE void reversi_net_answer(int call, int status, const char* body) {
    WebMatchTransport::answerArrived(call, status, body);
}
EMSCRIPTEN_KEEPALIVE void reversi_net_socket_opened(int generation) {
    WebMatchTransport::socketOpened(generation);
}
EMSCRIPTEN_KEEPALIVE void reversi_net_socket_message(int generation, const char* text) {
    WebMatchTransport::socketMessage(generation, text);
}
EMSCRIPTEN_KEEPALIVE void reversi_net_socket_closed(int generation) {
    WebMatchTransport::socketClosed(generation);
}
EMSCRIPTEN_KEEPALIVE void reversi_net_timer(int timer) {
    WebMatchTransport::timerFired(timer);
}
}
