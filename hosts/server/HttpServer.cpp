/*
 * Serves the match API, the web site's files and the update sockets on one port, with Asio
 * coroutines. acceptLoop gives each connection a strand of its own and serveHttp reads its
 * requests in turn; answer sends API calls through offload to the storage threads and files from
 * the connection's own strand. A request to upgrade on the updates path turns the connection into
 * an UpdateSocket, which greets the client and then forwards the hub's pushes. A Registration
 * lists each served connection under the mutex, so that stop can reach it. listen must be called
 * before start.
 */
#include "hosts/server/HttpServer.h"

#include <utility>  // asio's awaitable needs std::exchange before its own headers

#include <boost/asio.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "hosts/server/MatchApi.h"
#include "hosts/server/UpdateHub.h"

namespace reversi::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// refusalFor spells this limit and the next out in its sentences, so a change here needs one
// there. Messages on an update socket have the same limit as HTTP bodies.
constexpr std::size_t bodyLimit = 16 * 1024;
constexpr std::size_t headerLimit = 8 * 1024;
constexpr auto idleTimeout = 30s;   // an HTTP connection between requests
constexpr auto helloTimeout = 10s;  // an update socket before its hello
// Must stay well below silenceLimit, so that a client gets several pings to answer before it
// counts as silent.
constexpr auto pingInterval = 20s;
constexpr auto silenceLimit = 60s;     // an update socket that sends nothing, not even pongs
constexpr auto sweepInterval = 10min;  // matches past their time limit
constexpr std::size_t maxQueuedPushes = 1024;  // a client that reads slower is dropped
constexpr std::string_view updatesPath = "/api/v1/updates";

// Runs work on the storage threads and resumes the coroutine on its own executor with the result
// (or the exception). The resumption keeps the io_context busy, so a stop waits for the answer.
// A plain function, not a coroutine: the work travels inside the initiation, never as a
// coroutine parameter.
template <class Result>
asio::awaitable<Result> offload(asio::thread_pool& pool, std::function<Result()> work) {
    // Shared, so that the initiation and the job on the pool can both be copied without copying
    // the work.
    auto job = std::make_shared<std::function<Result()>>(std::move(work));
    auto initiation = [&pool, job](auto handler) {
        auto home = asio::prefer(asio::get_associated_executor(handler),
                                 asio::execution::outstanding_work.tracked);
        using Handler = decltype(handler);
        // The handler can only be moved, while the lambdas below are not mutable; through a
        // shared_ptr they can pass it on and still call it.
        auto held = std::make_shared<Handler>(std::move(handler));
        asio::post(pool, [job, held, home] {
            // The pair holds a Result even when the work throws, so Result needs a default
            // constructor. A set exception_ptr makes the co_await throw that exception in the
            // waiting coroutine.
            auto outcome = std::make_shared<std::pair<std::exception_ptr, Result>>();
            try {
                outcome->second = (*job)();
            } catch (...) {
                outcome->first = std::current_exception();
            }
            // Posted back instead of called here: the coroutine goes on in its own strand, and
            // none of its code runs on a storage thread.
            asio::post(home,
                       [held, outcome] { (*held)(outcome->first, std::move(outcome->second)); });
        });
    };
    return asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr, Result)>(
        std::move(initiation), asio::use_awaitable);
}

// Without a '?' the find gives npos and the whole target is the path.
std::string_view pathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

// Asks for the connection to be closed unless the caller sets keep_alive again afterwards, as the
// not-found answers do. Callers that have no parsed request pass version 11, which is HTTP/1.1.
http::response<http::string_body> errorResponse(http::status status, std::string_view code,
                                                std::string_view message, unsigned version) {
    http::response<http::string_body> response{status, version};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    response.body() = nlohmann::json{{"error", code}, {"message", message}}.dump();
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

// A request the parser stopped for its size: the status and the sentence to answer with.
std::optional<std::pair<http::status, std::string_view>> refusalFor(
    const beast::error_code& error) {
    if (error == http::error::header_limit) {
        return std::make_pair(http::status::request_header_fields_too_large,
                              "The request headers are larger than 8 KiB.");
    }
    if (error == http::error::body_limit) {
        return std::make_pair(http::status::payload_too_large, "The body is larger than 16 KiB.");
    }
    return std::nullopt;
}

// Reads what the client still sends after a refusal, for a little while, so that closing the
// socket does not reset the connection before the client has read the answer.
asio::awaitable<void> drain(beast::tcp_stream& stream) {
    beast::error_code error;
    // Ends the sending side first, so that the client sees where the answer stops while its own
    // data is still taken in.
    stream.socket().shutdown(tcp::socket::shutdown_send, error);
    // Set once before the loop, so the two seconds cover all the reads together. The loop also
    // ends on an error, the client's end of stream included, or after about 1 MiB.
    stream.expires_after(2s);
    std::array<char, 4096> scratch{};
    std::size_t total = 0;
    while (!error && total < 1024 * 1024) {
        total += co_await stream.async_read_some(asio::buffer(scratch),
                                                 asio::redirect_error(asio::use_awaitable, error));
    }
}

// The API's view of a request, and the call on the storage threads. Built outside the
// coroutines, which then hold only the finished function.
std::function<ApiResponse()> apiCall(MatchApi& api, http::request<http::string_body>& request,
                                     const std::string& address) {
    // Everything is copied or moved into an object of its own, as the call runs on another thread.
    // The request's body is empty afterwards; its other fields stay usable.
    auto call = std::make_shared<ApiRequest>();
    call->method = std::string(request.method_string());
    call->target = std::string(request.target());
    call->authorization = std::string(request[http::field::authorization]);
    call->body = std::move(request.body());
    call->clientAddress = address;
    return [&api, call] { return api.handle(*call); };
}

http::response<http::string_body> httpResponse(const ApiResponse& result, unsigned version,
                                               bool keepAlive) {
    http::response<http::string_body> response{static_cast<http::status>(result.status), version};
    response.set(http::field::content_type, result.contentType);
    response.set(http::field::cache_control, "no-store");
    if (result.retryAfterSeconds > 0) {
        response.set(http::field::retry_after, std::to_string(result.retryAfterSeconds));
    }
    response.body() = result.body;
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

}  // namespace

// The state behind HttpServer, held by shared_ptr: the two loops and each serveHttp keep a share,
// so it can outlive the HttpServer until they have ended. serveUpdates needs no share of its own,
// because it runs inside serveHttp.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    // A live connection, as a stop sees it: a way to end it, run on its own strand.
    struct Connection {
        // The connection's strand. stop touches flags and sockets that have no lock, so it must be
        // posted here and not called from another thread.
        asio::any_io_executor executor;
        std::function<void()> stop;
    };

    // Counts a connection for the limit and the stop while it lives.
    class Registration {
      public:
        // Takes the server's mutex, so it must not be created or destroyed while that is held.
        Registration(Impl& server, std::shared_ptr<Connection> connection) : server_(server) {
            std::lock_guard lock(server_.mutex);
            id_ = ++server_.lastConnectionId;
            server_.connections.emplace(id_, std::move(connection));
        }
        ~Registration() {
            std::lock_guard lock(server_.mutex);
            server_.connections.erase(id_);
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

      private:
        Impl& server_;
        std::uint64_t id_ = 0;
    };

    // The acceptor and the sweep timer share one strand, on which both loops and the closing part
    // of stop run, so these never touch them at the same time.
    Impl(asio::io_context& ioContext, MatchApi& matchApi, UpdateHub& updateHub, Log logSink,
         HttpServerSettings serverSettings)
        : io(ioContext),
          api(matchApi),
          hub(updateHub),
          log(std::move(logSink)),
          settings(std::move(serverSettings)),
          storePool(static_cast<std::size_t>(settings.storeThreads)),
          acceptor(asio::make_strand(io)),
          sweepTimer(acceptor.get_executor()) {}

    // Waits for the storage jobs. They use the API and the hub by reference, and the pool's own
    // destructor would drop the jobs still queued.
    ~Impl() { storePool.join(); }

    std::size_t connectionCount() {
        std::lock_guard lock(mutex);
        return connections.size();
    }

    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> sweepLoop();
    asio::awaitable<void> serveHttp(tcp::socket socket);
    asio::awaitable<void> refuseBusy(tcp::socket socket);
    asio::awaitable<void> serveUpdates(beast::tcp_stream stream,
                                       http::request<http::string_body> request);
    asio::awaitable<void> answer(beast::tcp_stream& stream,
                                 http::request<http::string_body>& request,
                                 const std::string& address, beast::error_code& error);

    // These three are only borrowed and must outlive the Impl, which may live longer than the
    // HttpServer.
    asio::io_context& io;
    MatchApi& api;
    UpdateHub& hub;
    Log log;
    // Must stay above storePool, and acceptor above sweepTimer: members are initialised in this
    // order, and each later one is built from the earlier.
    HttpServerSettings settings;
    asio::thread_pool storePool;
    tcp::acceptor acceptor;
    asio::steady_timer sweepTimer;
    // Set by stop on its caller's thread and read on the strands.
    std::atomic<bool> stopping{false};
    // Guards lastConnectionId and connections, which change from many strands.
    std::mutex mutex;
    std::uint64_t lastConnectionId = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> connections;
};

// One update socket: pushes come from the hub on any thread and are queued on the socket's
// strand; the read loop answers the hello and pings.
class UpdateSocket : public UpdateSubscriber, public std::enable_shared_from_this<UpdateSocket> {
  public:
    // keeper_ is built from the member strand_, not from the parameter, which has been moved from
    // by then; strand_ must therefore be declared before it.
    UpdateSocket(beast::tcp_stream stream, asio::any_io_executor strand)
        : ws_(std::move(stream)), strand_(std::move(strand)), keeper_(strand_) {}

    // Callable from any thread: it only posts. The posted work holds a share of the socket, so the
    // socket lives until that work has run.
    void send(std::string text) override {
        asio::post(strand_, [self = shared_from_this(), text = std::move(text)]() mutable {
            self->enqueue(std::move(text));
        });
    }

    // On the strand.
    void closeSoon(websocket::close_code code) {
        // The first reason to close wins, and later calls change nothing.
        if (closing_) {
            return;
        }
        closing_ = true;
        closeCode_ = code;
        // With a write in flight the close waits for its handler, which calls startClose. Messages
        // queued behind that write are not sent.
        if (!writing_) {
            startClose();
        }
    }

    asio::awaitable<void> run(HttpServer::Impl& server, http::request<http::string_body> request);

  private:
    // Runs on the strand. A message is dropped once closing has begun, held before the welcome,
    // and queued after it.
    void enqueue(std::string text) {
        if (closing_) {
            return;
        }
        if (!greeted_) {
            held_.push_back(std::move(text));  // sent after the welcome and the missed matches
            return;
        }
        queue_.push_back(std::move(text));
        if (queue_.size() > maxQueuedPushes) {
            queue_.clear();
            closeSoon(websocket::close_code::try_again_later);
            return;
        }
        // While a write is in flight its handler picks up the next message, so two writes never
        // overlap.
        if (!writing_) {
            writeNext();
        }
    }

    // Starts a chain: each handler either writes the next message, begins a close that was
    // waiting, or lets the chain rest until enqueue starts it again.
    void writeNext() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(asio::buffer(queue_.front()),
                        asio::bind_executor(strand_, [self = shared_from_this()](
                                                         beast::error_code error, std::size_t) {
                            self->queue_.pop_front();
                            self->writing_ = false;
                            if (error) {
                                // No close handshake is tried after a failed write; the flag makes
                                // later pushes and pings be dropped.
                                self->closing_ = true;
                                return;
                            }
                            if (self->closing_) {
                                self->startClose();
                            } else if (!self->queue_.empty()) {
                                self->writeNext();
                            }
                        }));
    }

    // Reached at most once for a socket, since closing_ is set before it and never cleared.
    void startClose() {
        // Wakes keep, which finds closing_ set and ends.
        keeper_.cancel();
        ws_.async_close(
            closeCode_,
            asio::bind_executor(strand_, [self = shared_from_this()](beast::error_code) {}));
    }

    asio::awaitable<void> keep();

    static nlohmann::json typedMessage(const std::string& text, std::string& type) {
        // The false turns exceptions off: bad JSON gives a value that is no object, and so an
        // empty type. Callers must test the type before they look at other members, because the
        // message may not be an object.
        nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
        type = message.is_object() && message.contains("type") && message["type"].is_string()
                   ? message["type"].get<std::string>()
                   : std::string();
        return message;
    }

    // A message after the hello: a ping is answered, anything else is ignored.
    void answer(const std::string& text) {
        // A client's "pong" needs no handling here: run has already noted the time for any message
        // that arrives.
        std::string type;
        typedMessage(text, type);
        if (type == "ping") {
            enqueue(R"({"type":"pong"})");
        }
    }

    // The storage work of a hello: the player, the welcome and every match changed since the
    // client's seq. Empty for a message that is no well-formed hello.
    std::function<std::vector<std::string>()> greetingJob(HttpServer::Impl& server,
                                                          const std::string& text);

    // Sends the welcome and the missed matches, then the pushes held meanwhile.
    void welcome(std::vector<std::string> greeting) {
        // Must come first: while greeted_ is false, enqueue would put each line back into held_.
        greeted_ = true;
        // These pushes came after the subscription, so one may tell of a match the greeting
        // already contains.
        std::vector<std::string> held = std::move(held_);
        for (std::string& line : greeting) {
            enqueue(std::move(line));
        }
        for (std::string& line : held) {
            enqueue(std::move(line));
        }
    }

    // Written by the greeting job on a storage thread and read by run only when it is not waiting
    // for that job, so the two never meet. Empty until a token has been accepted.
    std::string playerId_;
    websocket::stream<beast::tcp_stream> ws_;
    asio::any_io_executor strand_;
    asio::steady_timer keeper_;
    std::deque<std::string> queue_;
    std::vector<std::string> held_;
    bool writing_ = false;
    bool closing_ = false;
    bool greeted_ = false;
    // Set when the read loop is over, so that keep stops even if no close was asked for.
    bool ended_ = false;
    websocket::close_code closeCode_ = websocket::close_code::normal;
    // The time of the last message read. WebSocket's own control frames do not count, so a client
    // must answer the JSON pings or send something else.
    std::chrono::steady_clock::time_point lastHeard_ = std::chrono::steady_clock::now();
};

// Watches the socket on its strand in two stages: first the deadline for the hello, then pings.
// Holds a share of the socket while it waits.
asio::awaitable<void> UpdateSocket::keep() {
    auto self = shared_from_this();
    beast::error_code error;
    keeper_.expires_after(helloTimeout);
    co_await keeper_.async_wait(asio::redirect_error(asio::use_awaitable, error));
    // A cancelled wait looks like one that ran out, so the flags and not `error` decide whether to
    // go on.
    if (ended_ || closing_) {
        co_return;
    }
    // greeted_ is set by the welcome, so the storage work for the hello must also be done within
    // helloTimeout.
    if (!greeted_) {
        closeSoon(websocket::close_code::policy_error);
        co_return;
    }
    // The first wait always runs its full 10 seconds for a client that has been greeted, so pings
    // go out at about 30, 50 and 70 seconds. A client last heard at 31 seconds has been silent for
    // 59 at the check at 90, and is closed at 110.
    while (true) {
        keeper_.expires_after(pingInterval);
        co_await keeper_.async_wait(asio::redirect_error(asio::use_awaitable, error));
        if (ended_ || closing_) {
            co_return;
        }
        if (std::chrono::steady_clock::now() - lastHeard_ > silenceLimit) {
            closeSoon(websocket::close_code::going_away);
            co_return;
        }
        enqueue(R"({"type":"ping"})");
    }
}

std::function<std::vector<std::string>()> UpdateSocket::greetingJob(HttpServer::Impl& server,
                                                                    const std::string& text) {
    std::string type;
    const nlohmann::json message = typedMessage(text, type);
    // The type is tested first, which also proves that the message is an object.
    const bool wellFormed = type == "hello" && message.contains("token") &&
                            message["token"].is_string() &&
                            (!message.contains("since") || message["since"].is_number_integer());
    if (!wellFormed) {
        return {};
    }
    const std::string token = message["token"].get<std::string>();
    // A missing or negative "since" counts as 0.
    const std::int64_t since = message.contains("since")
                                   ? std::max<std::int64_t>(0, message["since"].get<std::int64_t>())
                                   : 0;
    // The part that runs on a storage thread; the parsing above was done on the strand. The
    // captured share keeps the socket alive meanwhile.
    return [&server, token, since, self = shared_from_this()] {
        std::vector<std::string> messages;
        const auto player = server.api.playerForToken(token);
        // An empty list means refusal to run. It cannot be mistaken for a player without missed
        // matches, whose list still has the welcome.
        if (!player) {
            return messages;
        }
        // Set before the subscription, so that run unsubscribes even when one of the calls below
        // throws.
        self->playerId_ = player->id;
        // Subscribed before the missed matches are read: a change in between is held and sent
        // after them, never lost.
        server.hub.subscribe(player->id, self);
        messages.push_back(server.api.welcomeMessage(*player));
        for (std::string& match : server.api.matchMessagesSince(player->id, since)) {
            messages.push_back(std::move(match));
        }
        return messages;
    };
}

// Carries the socket from handshake to end: accept, register, start keep, then read until a read
// fails. Closing is only asked for inside the loop; the loop itself goes on until the connection
// is over.
asio::awaitable<void> UpdateSocket::run(HttpServer::Impl& server,
                                        http::request<http::string_body> request) {
    auto self = shared_from_this();
    beast::error_code error;
    // helloTimeout limits the opening and closing handshakes. The library's idle timeout and its
    // own pings are off, as keep does that work with JSON messages.
    ws_.set_option(
        websocket::stream_base::timeout{helloTimeout, websocket::stream_base::none(), false});
    ws_.read_message_max(bodyLimit);
    // serveHttp has already read the upgrade request, so it is handed over instead of being read
    // from the stream.
    co_await ws_.async_accept(request, asio::redirect_error(asio::use_awaitable, error));
    // Nothing is registered or subscribed yet, so there is nothing to undo.
    if (error) {
        co_return;
    }
    auto connection = std::make_shared<HttpServer::Impl::Connection>();
    connection->executor = strand_;
    // A weak pointer, so that an entry in the server's list does not keep a finished socket alive.
    connection->stop = [weak = std::weak_ptr<UpdateSocket>(self)] {
        if (auto socket = weak.lock()) {
            socket->closeSoon(websocket::close_code::going_away);
        }
    };
    const HttpServer::Impl::Registration registration(server, connection);
    // Checked after registering: stop sets the flag before it copies the list, so a new socket is
    // either in that copy or sees the flag here. If both happen, the second closeSoon does
    // nothing.
    if (server.stopping) {
        closeSoon(websocket::close_code::going_away);
    }
    asio::co_spawn(strand_, keep(), asio::detached);

    beast::flat_buffer buffer;
    while (true) {
        co_await ws_.async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            break;
        }
        lastHeard_ = std::chrono::steady_clock::now();
        // Copied out and consumed at once, so that the next read starts with an empty buffer
        // whichever branch follows.
        const std::string text = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        // While closing, what still arrives is read and thrown away, so that the client's side of
        // the close can come through.
        if (closing_) {
            continue;
        }
        if (greeted_) {
            answer(text);
            continue;
        }
        // No further message is read until the job is done, so a second hello cannot overtake the
        // first. An empty job leaves the greeting empty, and the socket is refused below.
        std::function<std::vector<std::string>()> job = greetingJob(server, text);
        std::vector<std::string> greeting;
        if (job) {
            try {
                greeting =
                    co_await offload<std::vector<std::string>>(server.storePool, std::move(job));
            } catch (const std::exception& failure) {
                server.log(std::string("update socket: ") + failure.what());
                closeSoon(websocket::close_code::internal_error);
                continue;
            }
        }
        if (greeting.empty()) {
            // The first message must be the hello with a token some player holds.
            closeSoon(websocket::close_code::policy_error);
            continue;
        }
        welcome(std::move(greeting));
    }
    // Set before the cancel, so that keep finds it when it wakes.
    ended_ = true;
    keeper_.cancel();
    if (!playerId_.empty()) {
        server.hub.unsubscribe(playerId_, this);
    }
}

asio::awaitable<void> HttpServer::Impl::serveUpdates(beast::tcp_stream stream,
                                                     http::request<http::string_body> request) {
    // The strand acceptLoop made for this connection; the stream, the timer and the socket's flags
    // all stay on it.
    const auto strand = co_await asio::this_coro::executor;
    auto socket = std::make_shared<UpdateSocket>(std::move(stream), strand);
    co_await socket->run(*this, std::move(request));
}

asio::awaitable<void> HttpServer::Impl::answer(beast::tcp_stream& stream,
                                               http::request<http::string_body>& request,
                                               const std::string& address,
                                               beast::error_code& error) {
    // A failed write comes back in `error`, while an exception from the API passes through here
    // and serveHttp to the handler in acceptLoop, which logs it.
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    const std::string target(request.target());
    if (MatchApi::isApiPath(pathOf(target))) {
        std::function<ApiResponse()> call = apiCall(api, request, address);
        const ApiResponse result = co_await offload<ApiResponse>(storePool, std::move(call));
        auto response = httpResponse(result, version, keepAlive);
        co_await http::async_write(stream, response,
                                   asio::redirect_error(asio::use_awaitable, error));
        co_return;
    }
    const auto method = request.method();
    // Other methods, and a server without a web site, fall through to the not-found answer.
    const auto file = settings.webSite && (method == http::verb::get || method == http::verb::head)
                          ? settings.webSite->find(target)
                          : std::nullopt;
    if (!file) {
        auto response =
            errorResponse(http::status::not_found, "not_found", "There is no such path.", version);
        response.keep_alive(keepAlive);
        co_await http::async_write(stream, response,
                                   asio::redirect_error(asio::use_awaitable, error));
        co_return;
    }
    http::file_body::value_type body;
    // A file that was found may still fail to open, and is then answered like an unknown path. The
    // error is cleared, because to serveHttp it means a broken connection.
    body.open(file->path.c_str(), beast::file_mode::scan, error);
    if (error) {
        error = {};
        auto response =
            errorResponse(http::status::not_found, "not_found", "There is no such path.", version);
        response.keep_alive(keepAlive);
        co_await http::async_write(stream, response,
                                   asio::redirect_error(asio::use_awaitable, error));
        co_return;
    }
    // Read before the body is moved into the response.
    const auto size = body.size();
    // HEAD gets the length GET would have, but no content.
    if (method == http::verb::head) {
        http::response<http::empty_body> response{http::status::ok, version};
        response.set(http::field::content_type, file->contentType);
        response.set("X-Content-Type-Options", "nosniff");
        response.content_length(size);
        response.keep_alive(keepAlive);
        co_await http::async_write(stream, response,
                                   asio::redirect_error(asio::use_awaitable, error));
        co_return;
    }
    http::response<http::file_body> response{std::piecewise_construct,
                                             std::make_tuple(std::move(body)),
                                             std::make_tuple(http::status::ok, version)};
    response.set(http::field::content_type, file->contentType);
    // Browsers may keep a copy but must ask again before they use it.
    response.set(http::field::cache_control, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
    response.content_length(size);
    response.keep_alive(keepAlive);
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
}

asio::awaitable<void> HttpServer::Impl::serveHttp(tcp::socket socket) {
    auto self = shared_from_this();
    // Shared with the stop function, which stop may have copied and posted and which may then run
    // after this coroutine has ended.
    struct State {
        explicit State(tcp::socket socket) : stream(std::move(socket)) {}
        beast::tcp_stream stream;
        // True from a complete request header until its answer is written. Waiting for the next
        // request does not count, so a stop can close an idle connection at once.
        bool busy = false;
        bool closeAfterAnswer = false;
    };
    auto state = std::make_shared<State>(std::move(socket));
    beast::error_code error;
    // Fails when the client is already gone; the address is then empty.
    const auto remote = state->stream.socket().remote_endpoint(error);
    const std::string address = error ? std::string() : remote.address().to_string();

    auto connection = std::make_shared<Connection>();
    connection->executor = co_await asio::this_coro::executor;
    connection->stop = [state] {
        if (state->busy) {
            state->closeAfterAnswer = true;  // the answer in flight is finished first
            return;
        }
        beast::error_code ignored;
        state->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        state->stream.socket().close(ignored);
    };
    const Registration registration(*this, connection);

    // Kept across requests, as a read may already take in the start of the next one. The parser
    // handles a single message and is made anew each round.
    beast::flat_buffer buffer;
    while (!stopping) {
        // One limit for the whole round: waiting for the header, reading the body and writing the
        // answer.
        state->stream.expires_after(idleTimeout);
        http::request_parser<http::string_body> parser;
        parser.header_limit(headerLimit);
        parser.body_limit(bodyLimit);
        // The header is read on its own, so that an upgrade is seen before any body is read.
        co_await http::async_read_header(state->stream, buffer, parser,
                                         asio::redirect_error(asio::use_awaitable, error));
        // Either read can fail for size: a Content-Length above the limit already ends this one.
        // Such an error gets an answer below, any other ends the connection.
        const auto refusal = refusalFor(error);
        if (!refusal && error) {
            break;
        }
        if (!refusal) {
            auto& header = parser.get();
            if (websocket::is_upgrade(header) &&
                pathOf(std::string_view(header.target().data(), header.target().size())) ==
                    updatesPath) {
                // The update socket keeps its own timeouts.
                state->stream.expires_never();
                // The stream is moved away, so the function returns from here and does not reach
                // the shutdown at its end.
                co_await serveUpdates(std::move(state->stream), parser.release());
                co_return;
            }
            state->busy = true;
            co_await http::async_read(state->stream, buffer, parser,
                                      asio::redirect_error(asio::use_awaitable, error));
        }
        if (const auto tooLarge = refusal ? refusal : refusalFor(error)) {
            // Lets a stop wait for the refusal too.
            state->busy = true;
            auto response = errorResponse(tooLarge->first, "too_large", tooLarge->second, 11);
            co_await http::async_write(state->stream, response,
                                       asio::redirect_error(asio::use_awaitable, error));
            co_await drain(state->stream);
            // The rest of the refused request is unread, so no further request can be found on
            // this connection.
            break;
        }
        if (error) {
            break;
        }
        auto request = parser.release();
        const bool keepAlive = request.keep_alive();
        co_await answer(state->stream, request, address, error);
        state->busy = false;
        // closeAfterAnswer is set when a stop came during the answer and left the closing to this
        // loop.
        if (error || !keepAlive || state->closeAfterAnswer) {
            break;
        }
    }
    // The result does not matter: after a stop or a failed read the socket may be closed already.
    state->stream.socket().shutdown(tcp::socket::shutdown_send, error);
}

// Answers without reading a request and within five seconds. It is not registered, so refused
// connections do not add to the count that caused the refusal.
asio::awaitable<void> HttpServer::Impl::refuseBusy(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    stream.expires_after(5s);
    auto response = errorResponse(http::status::service_unavailable, "busy",
                                  "The server is serving as many connections as it takes.", 11);
    response.set(http::field::retry_after, "5");
    beast::error_code error;
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, error));
    stream.socket().shutdown(tcp::socket::shutdown_both, error);
}

asio::awaitable<void> HttpServer::Impl::acceptLoop() {
    auto self = shared_from_this();
    while (!stopping) {
        beast::error_code error;
        // A strand for each socket keeps its handlers from running at the same time, however many
        // threads run the io_context.
        tcp::socket socket = co_await acceptor.async_accept(
            asio::make_strand(io), asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            // stop closes the acceptor, which ends a waiting accept with operation_aborted.
            if (stopping || error == asio::error::operation_aborted) {
                break;
            }
            log(std::string("accept failed: ") + error.message());
            continue;
        }
        // Taken before the socket is moved: both are arguments of one call, whose order of
        // evaluation is not fixed.
        const auto executor = socket.get_executor();
        if (connectionCount() >= static_cast<std::size_t>(settings.maxConnections)) {
            asio::co_spawn(executor, refuseBusy(std::move(socket)), asio::detached);
            continue;
        }
        // Detached would lose the exception, so this handler logs it. Only this connection ends;
        // the accept loop goes on.
        asio::co_spawn(executor, serveHttp(std::move(socket)), [self](std::exception_ptr failure) {
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& what) {
                    self->log(std::string("connection failed: ") + what.what());
                }
            }
        });
    }
}

// Sweeps once at the start, then ten minutes after each sweep has finished. A failed sweep is
// logged and tried again at the next turn.
asio::awaitable<void> HttpServer::Impl::sweepLoop() {
    auto self = shared_from_this();
    while (!stopping) {
        try {
            const int expired =
                co_await offload<int>(storePool, [this] { return api.expireStaleMatches(); });
            if (expired > 0) {
                log(std::to_string(expired) + " match(es) ended by the time limit");
            }
        } catch (const std::exception& failure) {
            log(std::string("time limit sweep failed: ") + failure.what());
        }
        beast::error_code error;
        sweepTimer.expires_after(sweepInterval);
        // A cancelled wait does not throw here; the loop's test of `stopping` then ends it.
        co_await sweepTimer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    }
}

HttpServer::HttpServer(asio::io_context& io, MatchApi& api, UpdateHub& hub, Log log,
                       HttpServerSettings settings)
    : impl_(std::make_shared<Impl>(io, api, hub, std::move(log), std::move(settings))) {}

// Only gives up this share of the Impl and does not stop anything: running loops and connections
// keep theirs.
HttpServer::~HttpServer() = default;

// Takes an IP address, not a host name, and throws when any step fails. With port 0 the system
// picks a free port, which is why the real one is read back and returned.
unsigned short HttpServer::listen(const std::string& address, unsigned short port) {
    const tcp::endpoint endpoint(asio::ip::make_address(address), port);
    impl_->acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while old connections on the port still linger in the system.
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    return impl_->acceptor.local_endpoint().port();
}

// To be called once: each call would start another pair of loops.
void HttpServer::start() {
    asio::co_spawn(impl_->acceptor.get_executor(), impl_->acceptLoop(), asio::detached);
    asio::co_spawn(impl_->acceptor.get_executor(), impl_->sweepLoop(), asio::detached);
}

// Callable from any thread, and returns before the connections have ended. The flag goes first, so
// that loops which look at it between steps take up nothing new.
void HttpServer::stop() {
    auto impl = impl_;
    if (impl->stopping.exchange(true)) {
        return;
    }
    // Posted, because the acceptor and the timer belong to their strand and have no lock.
    asio::post(impl->acceptor.get_executor(), [impl] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->sweepTimer.cancel();
    });
    // Copied under the lock and used after it, so the mutex is held only briefly. The shares keep
    // each entry alive even if its connection ends meanwhile.
    std::vector<std::shared_ptr<Impl::Connection>> live;
    {
        std::lock_guard lock(impl->mutex);
        for (const auto& [id, connection] : impl->connections) {
            live.push_back(connection);
        }
    }
    for (const auto& connection : live) {
        asio::post(connection->executor, connection->stop);
    }
}

}  // namespace reversi::server
