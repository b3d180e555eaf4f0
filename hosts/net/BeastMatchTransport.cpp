/*
 * Carries HTTP requests and one WebSocket of updates to the match server on a single worker
 * thread. The public methods prepare their data on the caller's thread and post the work to the
 * worker's io_context, where coroutines do the network steps and the caller's handlers are called.
 * Since sessions are touched only on that thread, they need no locks. Secure and plain addresses
 * go through the same steps, with TLS added for the secure ones. Destruction stops the loop and
 * joins the thread, so work still under way ends without its handler being called.
 */
#include "hosts/net/BeastMatchTransport.h"

#include <chrono>
#include <deque>
#include <iostream>
#include <thread>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* userAgent = "reversi";
// Larger answers than this are no answer of the match server's.
constexpr std::uint64_t longestAnswer = 8 * 1024 * 1024;
// A server that says nothing for this long (the socket's own pings unanswered) is gone.
constexpr std::chrono::seconds socketSilence{50};

// Makes an awaited operation write its outcome to `error` instead of throwing. Each operation
// overwrites it, so it has to be tested before the next one starts.
auto failable(beast::error_code& error) {
    return asio::redirect_error(asio::use_awaitable, error);
}

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

// --- The worker ------------------------------------------------------------------------------

struct BeastMatchTransport::Worker {
    struct Session;
    template <typename Stream>
    struct SessionOver;

    // Certificates that cannot be read are only logged: plain addresses work without them, and on
    // secure ones the handshake fails when no trusted root matches.
    Worker(ServerAddress where, LogLine logLine,
           const std::optional<std::filesystem::path>& extraTrust)
        : address(std::move(where)), log(std::move(logLine)), tls(ssl::context::tls_client) {
        if (!log) {
            log = [](const std::string& line) { std::cerr << line << std::endl; };
        }
        // Leaves TLS 1.2 and later.
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code error;
        tls.set_default_verify_paths(error);
        if (error) {
            log("online: the system's trusted certificates could not be read: " + error.message());
        }
        if (extraTrust) {
            // Adds to the system's certificates and does not replace them.
            tls.load_verify_file(extraTrust->string(), error);
            if (error) {
                log("online: the trusted certificates of " + extraTrust->string() +
                    " could not be read: " + error.message());
            }
        }
        tls.set_verify_mode(ssl::verify_peer);
        // Started last, when the members exist and the TLS context is set up, because the
        // coroutines on this thread use them.
        thread = std::thread([this] { io.run(); });
    }

    ~Worker();

    // Resolves and connects a TCP stream; the error tells what failed.
    asio::awaitable<void> connectTcp(beast::tcp_stream& stream, beast::error_code& error) {
        tcp::resolver resolver(co_await asio::this_coro::executor);
        const auto endpoints =
            co_await resolver.async_resolve(address.host, address.port, failable(error));
        if (error) {
            co_return;
        }
        // The time limit is set after the name lookup, so a slow lookup takes nothing from the
        // time for connecting.
        stream.expires_after(std::chrono::seconds(stepTimeoutSeconds));
        co_await stream.async_connect(endpoints, failable(error));
    }

    // The TLS handshake: the certificate must be trusted and made out to the host.
    asio::awaitable<void> secure(beast::ssl_stream<beast::tcp_stream>& stream,
                                 beast::error_code& error) {
        // The host name the server's certificate is chosen by (SNI); OpenSSL's own macro
        // for it is a C cast.
        if (SSL_ctrl(stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME,
                     TLSEXT_NAMETYPE_host_name, const_cast<char*>(address.host.c_str())) != 1) {
            error = beast::error_code(static_cast<int>(::ERR_get_error()),
                                      asio::error::get_ssl_category());
            co_return;
        }
        stream.set_verify_mode(ssl::verify_peer);
        // Trust in the issuer alone would accept a valid certificate of some other host; this
        // callback also compares the certificate's names with address.host.
        stream.set_verify_callback(ssl::host_name_verification(address.host));
        // expires_after sets one deadline, not a limit for each operation. Without a new one the
        // handshake would have only what connecting left over.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(stepTimeoutSeconds));
        co_await stream.async_handshake(ssl::stream_base::client, failable(error));
    }

    // One deadline covers sending the request and reading the whole answer. An HTTP status such as
    // 404 is no error here: it goes back in the answer, and `error` stays clear.
    template <typename Stream>
    asio::awaitable<MatchTransport::Answer> exchange(Stream& stream,
                                                     http::request<http::string_body>& request,
                                                     beast::error_code& error) {
        MatchTransport::Answer answer;
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(stepTimeoutSeconds));
        co_await http::async_write(stream, request, failable(error));
        if (error) {
            co_return answer;
        }
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // Has to be set before the read. A body over 8388608 bytes then ends the read with an
        // error, which bounds the memory one answer can take.
        parser.body_limit(longestAnswer);
        co_await http::async_read(stream, buffer, parser, failable(error));
        if (error) {
            co_return answer;
        }
        answer.status = static_cast<int>(parser.get().result_int());
        answer.body = std::move(parser.get().body());
        co_return answer;
    }

    // Each request has a connection of its own. The parameters are taken by value because the
    // coroutine outlives the code that starts it. `done` gets the answer or, after a failure, a
    // default-built one, so the caller hears of both in the same way.
    asio::awaitable<void> call(http::request<http::string_body> request,
                               MatchTransport::AnswerHandler done) {
        beast::error_code error;
        MatchTransport::Answer answer;
        const auto executor = co_await asio::this_coro::executor;
        if (address.secure) {
            beast::ssl_stream<beast::tcp_stream> stream(executor, tls);
            co_await connectTcp(beast::get_lowest_layer(stream), error);
            if (!error) {
                co_await secure(stream, error);
            }
            if (!error) {
                answer = co_await exchange(stream, request, error);
            }
            if (!error) {
                // A short goodbye; a server that does not say it back changes nothing.
                beast::error_code ignored;
                // `done` is called only after this goodbye, so the limit also bounds how long a
                // silent server can hold back an answer that has already arrived.
                beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(2));
                co_await stream.async_shutdown(failable(ignored));
            }
        } else {
            beast::tcp_stream stream(executor);
            co_await connectTcp(stream, error);
            if (!error) {
                answer = co_await exchange(stream, request, error);
            }
            beast::error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        }
        if (error) {
            log("online: " + std::string(request.method_string()) + " " +
                std::string(request.target()) + " on " + address.text() +
                " failed: " + error.message());
            // Drops whatever was read before the failure, so a half-filled answer never reaches
            // the handler.
            answer = {};
        }
        done(std::move(answer));
    }

    template <typename Socket>
    asio::awaitable<void> runSocket(std::shared_ptr<SessionOver<Socket>> session, std::string path);

    void stopSocket();

    ServerAddress address;
    LogLine log;
    ssl::context tls;
    asio::io_context io;
    // Made from io, so it must be declared after it. While it holds, run() waits for more work
    // instead of returning when the queue is empty.
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    std::shared_ptr<Session> socket;  // the worker thread's alone
    std::thread thread;
};

// One socket of updates. Only the worker thread touches it.
struct BeastMatchTransport::Worker::Session {
    virtual ~Session() = default;
    virtual void send(std::string text) = 0;
    // Closes it without telling: the service asked for it, or opened another.
    virtual void stop() = 0;

    MatchTransport::SocketHandlers handlers;
    // Set by stop and not cleared again. The coroutines test it after each wait, and once it is
    // set no handler of this session is called.
    bool stopped = false;
    // True from the finished handshake until reading ends.
    bool open = false;
};

// Shared ownership keeps the session alive while a coroutine still uses it, even after the worker
// has let go of its own pointer.
template <typename Socket>
struct BeastMatchTransport::Worker::SessionOver
    : BeastMatchTransport::Worker::Session,
      std::enable_shared_from_this<BeastMatchTransport::Worker::SessionOver<Socket>> {
    template <typename... Arguments>
    explicit SessionOver(Arguments&&... arguments) : ws(std::forward<Arguments>(arguments)...) {}

    // A text that comes before the socket is open or after it was stopped is dropped, not kept for
    // later.
    void send(std::string text) override {
        if (!open || stopped) {
            return;
        }
        outbox.push_back(std::move(text));
        // Beast allows one write at a time on a stream. With "a", "b" and "c" sent in a row, "a"
        // starts the writer and the other two only join the queue, which the writer empties in
        // order.
        if (!writing) {
            writing = true;
            asio::co_spawn(ws.get_executor(), writeAll(this->shared_from_this()), asio::detached);
        }
    }

    static asio::awaitable<void> writeAll(std::shared_ptr<SessionOver> self) {
        while (!self->outbox.empty() && !self->stopped) {
            // The buffer given to async_write only refers to the text, so the text is moved to a
            // local that lasts through the wait, while send may change the queue.
            const std::string text = std::move(self->outbox.front());
            self->outbox.pop_front();
            beast::error_code error;
            self->ws.text(true);
            co_await self->ws.async_write(asio::buffer(text), failable(error));
            if (error) {
                break;  // the read side sees the end and tells
            }
        }
        // Nothing is awaited between the loop's last test and this line, so no text can be queued
        // in between and left without a writer.
        self->writing = false;
    }

    // Closing the stream wakes a pending read or write with an error; `stopped` then tells the
    // coroutine that this end was asked for. The shutdown error is ignored because the stream may
    // not be connected yet.
    void stop() override {
        stopped = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).close();
    }

    Socket ws;
    std::deque<std::string> outbox;
    bool writing = false;
};

// Connects, shakes hands and reads until the end, then calls `closed` unless the session was
// stopped. A failed connection also ends in `closed`, without `opened` before it.
template <typename Socket>
asio::awaitable<void> BeastMatchTransport::Worker::runSocket(
    std::shared_ptr<SessionOver<Socket>> session, std::string path) {
    beast::error_code error;
    Socket& ws = session->ws;
    co_await connectTcp(beast::get_lowest_layer(ws), error);
    // Only the secure socket has a TLS layer to hand over, so for the plain one this must not even
    // be compiled.
    if constexpr (std::is_same_v<Socket, SecureSocket>) {
        if (!error) {
            co_await secure(ws.next_layer(), error);
        }
    }
    // A stop may arrive while a step is being awaited and leave no error behind, for example
    // during the name lookup, so the flag is tested beside the error.
    if (!error && !session->stopped) {
        // The deadline set for connecting would otherwise cut off the long-lived socket; from here
        // on the WebSocket's own timeouts watch it.
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeouts =
            websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeouts.idle_timeout = socketSilence;
        // A ping goes out when half of the 50 seconds have passed in silence, so a server with
        // nothing to report keeps the socket alive by answering it.
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(http::field::user_agent, userAgent);
        }));
        co_await ws.async_handshake(address.hostHeader(), path, failable(error));
    }
    if (!error && !session->stopped) {
        session->open = true;
        session->handlers.opened();
        beast::flat_buffer buffer;
        while (!session->stopped) {
            co_await ws.async_read(buffer, failable(error));
            if (error || session->stopped) {
                break;
            }
            session->handlers.message(beast::buffers_to_string(buffer.data()));
            // async_read appends to the buffer; without this each message would arrive with the
            // earlier ones in front of it.
            buffer.consume(buffer.size());
        }
    }
    session->open = false;
    if (!session->stopped) {
        // A regular close by the server is not logged, but `closed` is called for it as for any
        // other end that was not asked for.
        if (error && error != websocket::error::closed) {
            log("online: the updates socket on " + address.text() + " ended: " + error.message());
        }
        session->handlers.closed();
    }
}

void BeastMatchTransport::Worker::stopSocket() {
    if (socket) {
        socket->stop();
        socket.reset();
    }
}

// Must not run on the worker thread, which cannot join itself, so a handler must not destroy the
// transport. stop() may end the loop before the posted call has its turn; after the join no other
// thread is left, and the socket can be released here.
BeastMatchTransport::Worker::~Worker() {
    asio::post(io, [this] { stopSocket(); });
    guard.reset();
    io.stop();
    if (thread.joinable()) {
        thread.join();
    }
    socket.reset();
}

// --- The transport ---------------------------------------------------------------------------

BeastMatchTransport::BeastMatchTransport(ServerAddress address, LogLine log,
                                         std::optional<std::filesystem::path> extraTrust)
    : worker_(std::make_unique<Worker>(std::move(address), std::move(log), extraTrust)) {}

// Defined here because unique_ptr needs the complete Worker to delete it.
BeastMatchTransport::~BeastMatchTransport() = default;

std::string BeastMatchTransport::serverAddress() const {
    return worker_->address.text();
}

void BeastMatchTransport::request(const std::string& method, const std::string& path,
                                  const std::string& body, const std::string& token,
                                  AnswerHandler done) {
    http::request<http::string_body> request{http::string_to_verb(method),
                                             worker_->address.base + path, 11};
    request.set(http::field::host, worker_->address.hostHeader());
    request.set(http::field::user_agent, userAgent);
    // An empty token or body leaves out its header altogether.
    if (!token.empty()) {
        request.set(http::field::authorization, "Bearer " + token);
    }
    if (!body.empty()) {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    // Works out Content-Length from the body, so it has to follow the body's assignment.
    request.prepare_payload();
    // A plain pointer is enough: the worker's destructor joins the thread before the object goes,
    // so no posted work runs after it.
    Worker* worker = worker_.get();
    // Each request runs as a separate coroutine, so several can be under way at once and their
    // answers may come in another order than the requests.
    asio::post(worker->io, [worker, request = std::move(request), done = std::move(done)] {
        asio::co_spawn(worker->io, worker->call(std::move(request), std::move(done)),
                       asio::detached);
    });
}

// Returns at once; the outcome comes through the handlers. An earlier socket is stopped first, and
// its `closed` is not called.
void BeastMatchTransport::openSocket(const std::string& path, SocketHandlers handlers) {
    Worker* worker = worker_.get();
    const std::string target = worker->address.base + path;
    asio::post(worker->io, [worker, target, handlers = std::move(handlers)] {
        worker->stopSocket();
        if (worker->address.secure) {
            auto session =
                std::make_shared<Worker::SessionOver<SecureSocket>>(worker->io, worker->tls);
            // Set before the coroutine is started, because it calls them without testing that they
            // are there.
            session->handlers = handlers;
            worker->socket = session;
            asio::co_spawn(worker->io, worker->runSocket(session, target), asio::detached);
        } else {
            auto session = std::make_shared<Worker::SessionOver<PlainSocket>>(worker->io);
            session->handlers = handlers;
            worker->socket = session;
            asio::co_spawn(worker->io, worker->runSocket(session, target), asio::detached);
        }
    });
}

void BeastMatchTransport::sendOnSocket(const std::string& text) {
    Worker* worker = worker_.get();
    asio::post(worker->io, [worker, text] {
        // A session that ended by itself stays here until it is replaced or closed; its send then
        // drops the text.
        if (worker->socket) {
            worker->socket->send(text);
        }
    });
}

void BeastMatchTransport::closeSocket() {
    Worker* worker = worker_.get();
    asio::post(worker->io, [worker] { worker->stopSocket(); });
}

// Seconds may be fractional: 0.25 waits 250 ms. `then` runs on the worker thread and cannot be
// called off once asked for.
void BeastMatchTransport::after(double seconds, std::function<void()> then) {
    Worker* worker = worker_.get();
    asio::post(worker->io, [worker, seconds, then = std::move(then)] {
        auto timer = std::make_shared<asio::steady_timer>(
            worker->io, std::chrono::duration_cast<asio::steady_timer::duration>(
                            std::chrono::duration<double>(seconds)));
        // The handler holds the timer itself, since a timer that is destroyed cancels its wait.
        timer->async_wait([timer, then](const beast::error_code& error) {
            if (!error) {
                then();
            }
        });
    });
}
