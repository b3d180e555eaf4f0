/*
 * Runs the transport against a real server on the loopback address and checks what comes back,
 * first over plain HTTP and then over TLS. Handlers run on the transport's thread and put short
 * texts into a locked list, while the test's thread waits for them and compares the list with what
 * it expects. The order of that list is part of the checks, since it shows which event came before
 * another. The last part needs no network: it feeds address texts to the parser and checks the
 * normalised form or the refusal.
 */
#include "hosts/net/BeastMatchTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/hosts/net/LocalTestServer.h"

namespace {

// What arrives on the transport's thread, waited for on the test's, with a bound.
class Arrivals {
  public:
    void add(std::string what) {
        std::lock_guard lock(mutex_);
        arrived_.push_back(std::move(what));
        // Every arrival wakes the waiter, which counts again under the mutex and sleeps on if
        // there are still too few.
        changed_.notify_all();
    }
    // The first n arrivals, or fewer when they do not come within a bound.
    std::vector<std::string> first(std::size_t n) {
        std::unique_lock lock(mutex_);
        // The count is checked before sleeping, so arrivals that came before this call are not
        // missed.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return arrived_.size() >= n; });
        // The copy is made while the lock is held. The minimum matters after a timeout: with 4
        // asked for and 2 arrived, it returns 2 instead of reading past the end.
        return {arrived_.begin(),
                arrived_.begin() + static_cast<long>(std::min(n, arrived_.size()))};
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> arrived_;
};

// A refused address records a failure with the parser's reason and yields a default address, so
// the empty optional is never read.
ServerAddress addressOf(const std::string& text) {
    std::string problem;
    const auto address = ServerAddress::parse(text, problem);
    EXPECT_TRUE(address) << problem;
    return address.value_or(ServerAddress{});
}

// Turns the asynchronous request into a blocking one and returns "STATUS BODY". A reported failure
// has status 0 and an empty body and so reads "0 ", which differs from the text for an answer that
// did not come in time.
std::string ask(BeastMatchTransport& transport, const std::string& method, const std::string& path,
                const std::string& body, const std::string& token) {
    Arrivals arrivals;
    transport.request(method, path, body, token, [&](MatchTransport::Answer answer) {
        arrivals.add(std::to_string(answer.status) + " " + answer.body);
    });
    const auto answers = arrivals.first(1);
    return answers.empty() ? "no answer in time" : answers[0];
}

// Opens the socket, says two things and "bye", and returns the first `heard` things the
// handlers heard.
std::vector<std::string> talk(BeastMatchTransport& transport, std::size_t heard = 4) {
    Arrivals arrivals;
    MatchTransport::SocketHandlers handlers;
    // The texts are sent from inside the opened handler, so none is sent before the socket is
    // reported open.
    handlers.opened = [&] {
        arrivals.add("opened");
        transport.sendOnSocket("hello");
        transport.sendOnSocket("again");
        // The server closes on this text instead of echoing it, which brings the "closed" at the
        // end of the list.
        transport.sendOnSocket("bye");
    };
    handlers.message = [&](std::string text) { arrivals.add(text); };
    handlers.closed = [&] { arrivals.add("closed"); };
    transport.openSocket("/api/v1/updates", handlers);
    return arrivals.first(heard);
}

// Four entries, matching the default of talk(): the opening, two echoes and the close.
const std::vector<std::string> wholeTalk{"opened", "echo:hello", "echo:again", "closed"};

// Keeps the certificate on disk for as long as the object lives. The process id keeps parallel
// test processes apart, but two of these in one process would share one file.
class TrustFile {
  public:
    explicit TrustFile(const TestCertificate& certificate)
        : path_(std::filesystem::temp_directory_path() /
                ("reversi-trust-" + std::to_string(::getpid()) + ".pem")) {
        certificate.writeCertificate(path_);
    }
    ~TrustFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(BeastMatchTransportTest, PlainCallsCarryTheirMethodBodyAndToken) {
    LocalTestServer server;
    BeastMatchTransport transport(addressOf("http://127.0.0.1:" + std::to_string(server.port())));
    EXPECT_EQ(ask(transport, "POST", "/api/v1/matches/invite", R"({"name":"Bob"})", "tok"),
              R"(200 POST /api/v1/matches/invite|Bearer tok|{"name":"Bob"})");
    // With no token and no body, nothing stands after either bar.
    EXPECT_EQ(ask(transport, "GET", "/api/v1/me", "", ""), "200 GET /api/v1/me||");
    EXPECT_EQ(talk(transport), wholeTalk);
}

TEST(BeastMatchTransportTest, ABasePathGoesBeforeEveryPath) {
    LocalTestServer server;
    BeastMatchTransport transport(
        addressOf("http://127.0.0.1:" + std::to_string(server.port()) + "/reversi/"));
    // The slash at the end of the base is dropped, so "/reversi/" and "/healthz" join as
    // "/reversi/healthz" without a double slash.
    EXPECT_EQ(transport.serverAddress(),
              "http://127.0.0.1:" + std::to_string(server.port()) + "/reversi");
    EXPECT_EQ(ask(transport, "GET", "/healthz", "", ""), "200 GET /reversi/healthz||");
}

TEST(BeastMatchTransportTest, NoServerIsNoAnswerAndAClosedSocket) {
    unsigned short port = 0;
    {
        // The server picks a port and is destroyed at the end of this block, which leaves a port
        // number with that server no longer behind it.
        LocalTestServer gone;
        port = gone.port();
    }
    BeastMatchTransport transport(addressOf("http://127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(ask(transport, "GET", "/api/v1/me", "", "tok"), "0 ");
    Arrivals arrivals;
    MatchTransport::SocketHandlers handlers;
    handlers.opened = [&] { arrivals.add("opened"); };
    handlers.message = [&](std::string text) { arrivals.add(text); };
    handlers.closed = [&] { arrivals.add("closed"); };
    transport.openSocket("/api/v1/updates", handlers);
    // Looking at the first arrival is enough: had the socket opened, "opened" would stand there
    // instead.
    EXPECT_EQ(arrivals.first(1), std::vector<std::string>{"closed"});
}

TEST(BeastMatchTransportTest, TimersRunAfterTheirPause) {
    LocalTestServer server;
    BeastMatchTransport transport(addressOf("http://127.0.0.1:" + std::to_string(server.port())));
    Arrivals arrivals;
    // The longer pause is started first, so the expected order can come only from the pauses and
    // not from the order of the calls.
    transport.after(0.05, [&] { arrivals.add("later"); });
    transport.after(0.0, [&] { arrivals.add("sooner"); });
    EXPECT_EQ(arrivals.first(2), (std::vector<std::string>{"sooner", "later"}));
}

// The server's certificate is made for "localhost" by the test and trusted only through the
// file the transport is given.
class SecureTransportTest : public ::testing::Test {
  protected:
    // The order of these members matters: the server and the trust file are both built from the
    // certificate, so it must come first, and it is destroyed last.
    TestCertificate certificate = TestCertificate::make("localhost");
    LocalTestServer server{&certificate};
    TrustFile trust{certificate};

    // Reaches the same server under different host names, of which the certificate covers just
    // "localhost".
    std::string address(const char* host) const {
        return std::string("https://") + host + ":" + std::to_string(server.port());
    }
};

TEST_F(SecureTransportTest, ATrustedCertificateForTheHostCarriesCallsAndTheSocket) {
    BeastMatchTransport transport(addressOf(address("localhost")), {}, trust.path());
    EXPECT_EQ(ask(transport, "GET", "/api/v1/me", "", "tok"), "200 GET /api/v1/me|Bearer tok|");
    EXPECT_EQ(talk(transport), wholeTalk);
}

TEST_F(SecureTransportTest, ACertificateNobodyTrustsGetsNoAnswer) {
    BeastMatchTransport transport(addressOf(address("localhost")));
    EXPECT_EQ(ask(transport, "GET", "/api/v1/me", "", "tok"), "0 ");
    // Waits for one arrival only, because a wait for four would last the full 20 seconds when the
    // handshake fails.
    EXPECT_EQ(talk(transport, 1), std::vector<std::string>{"closed"});
}

TEST_F(SecureTransportTest, ATrustedCertificateForAnotherHostGetsNoAnswer) {
    // The trust file is given here, so the host name is what must make the connection fail.
    BeastMatchTransport transport(addressOf(address("127.0.0.1")), {}, trust.path());
    EXPECT_EQ(ask(transport, "GET", "/api/v1/me", "", "tok"), "0 ");
}

struct AddressCase {
    const char* name;
    const char* text;
    const char* parsed;  // the address again, or null when refused
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddressTest, TakesOnlyPlainServerAddresses) {
    std::string problem;
    const auto address = ServerAddress::parse(GetParam().text, problem);
    if (GetParam().parsed == nullptr) {
        // The message is evaluated only when the check fails, and then the address holds a value,
        // so reading it is valid.
        EXPECT_FALSE(address) << address->text();
        EXPECT_FALSE(problem.empty());
    } else {
        // Stops the test here when parsing failed, because the next line reads the address.
        ASSERT_TRUE(address) << problem;
        EXPECT_EQ(address->text(), GetParam().parsed);
    }
}

// Accepted cases also show the normalising: port 443 is dropped for https, 8080 is kept for http,
// and "/reversi//" loses both slashes at its end. Port 65536 is one above the largest possible.
// The names become parts of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddressTest,
    ::testing::Values(AddressCase{"HttpWithPort", "http://localhost:8080", "http://localhost:8080"},
                      AddressCase{"HttpsDefaultPortDropped", "https://game.example:443/",
                                  "https://game.example"},
                      AddressCase{"BasePath", "http://h:81/reversi//", "http://h:81/reversi"},
                      AddressCase{"Ipv6", "http://[::1]:8080", "http://[::1]:8080"},
                      AddressCase{"OtherScheme", "ftp://h", nullptr},
                      AddressCase{"NoScheme", "localhost:8080", nullptr},
                      AddressCase{"UserInAddress", "http://ann:secret@h", nullptr},
                      AddressCase{"PortTooLarge", "http://h:65536", nullptr},
                      AddressCase{"PortNotNumber", "http://h:80a", nullptr},
                      AddressCase{"HeaderBreakInHost", "http://h\r\nX: 1", nullptr},
                      AddressCase{"QueryInBase", "http://h/?a=1", nullptr},
                      AddressCase{"ClimbingBase", "http://h/a/../b", nullptr},
                      AddressCase{"EmptyHost", "http://:80", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
