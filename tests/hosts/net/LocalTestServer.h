#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

// A self-signed certificate made for one test run: a fresh key, valid for the given DNS name
// only, written as PEM.
struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;

    static TestCertificate make(const std::string& dnsName);
    // Writes the certificate to a file, as a client's extra trust.
    void writeCertificate(const std::filesystem::path& file) const;
};

// A tiny HTTP and WebSocket server on 127.0.0.1, plain or with TLS, answering one connection
// after another on its own thread. An HTTP request gets 200 and a body that tells what came:
// "METHOD TARGET|AUTHORIZATION|BODY". A WebSocket answers every text with "echo:" and the text
// and closes when it receives "bye".
class LocalTestServer {
  public:
    explicit LocalTestServer(const TestCertificate* certificate = nullptr);
    ~LocalTestServer();

    unsigned short port() const { return port_; }

  private:
    void serve();
    template <typename Stream>
    void answer(Stream& stream);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<boost::asio::ssl::context> tls_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
