/*
 * Runs a small HTTP and WebSocket server on the loopback address in its own thread, with TLS if it
 * is given a certificate. TestCertificate makes a short-lived self-signed certificate and its key
 * as PEM text, which the constructor loads before starting the thread. serve() handles one
 * connection at a time and passes the plain or encrypted stream to answer(), which replies to one
 * HTTP request or echoes WebSocket messages. The destructor raises a flag, wakes the waiting
 * accept and joins the thread.
 */
#include "tests/hosts/net/LocalTestServer.h"

#include <fstream>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::string pemOf(int (*write)(BIO*, void*), void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer belongs to the BIO, so the text must be copied before BIO_free.
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

// Gives the OpenSSL writer the common shape that pemOf expects; the object passed must really be
// an X509.
int writeCertificatePem(BIO* bio, void* certificate) {
    return PEM_write_bio_X509(bio, static_cast<X509*>(certificate));
}

int writeKey(BIO* bio, void* key) {
    // Without a cipher or passphrase the key is written unencrypted, so it can be loaded without
    // asking for a password.
    return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0,
                                    nullptr, nullptr);
}

}  // namespace

TestCertificate TestCertificate::make(const std::string& dnsName) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Versions are stored counting from zero, so 2 means X.509 version 3, the one that allows
    // extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from a minute ago, which tolerates a small clock difference, until an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(dnsName.c_str()), -1, -1, 0);
    // Issuer and subject are the same, which makes the certificate self-signed; a client accepts
    // it only if told to trust this very certificate.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    // Modern clients match the host name against this extension and not against the common name.
    // For "localhost" the entry reads "DNS:localhost".
    const std::string alternative = "DNS:" + dnsName;
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alternative.c_str());
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one still has to be freed.
    X509_EXTENSION_free(extension);
    // The signature covers the fields set above, so signing has to come last.
    X509_sign(certificate, key, EVP_sha256());

    TestCertificate made{pemOf(writeCertificatePem, certificate), pemOf(writeKey, key)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

void TestCertificate::writeCertificate(const std::filesystem::path& file) const {
    std::ofstream(file) << certificatePem;
}

LocalTestServer::LocalTestServer(const TestCertificate* certificate)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // Binding to port 0 lets the system pick a free port, and the number is known only after the
    // bind.
    port_ = acceptor_.local_endpoint().port();
    if (certificate != nullptr) {
        tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls_->use_certificate_chain(
            asio::buffer(certificate->certificatePem.data(), certificate->certificatePem.size()));
        tls_->use_private_key(asio::buffer(certificate->keyPem.data(), certificate->keyPem.size()),
                              asio::ssl::context::pem);
    }
    // Started last, because serve() uses the acceptor and the TLS context from its first round.
    thread_ = std::thread([this] { serve(); });
}

LocalTestServer::~LocalTestServer() {
    // Must be set before the connection below; otherwise serve() could wake, find the flag still
    // clear and block in accept again.
    stopping_ = true;
    // Wakes the accept with a connection of our own.
    beast::error_code ignored;
    tcp::socket poke(io_);
    poke.connect(acceptor_.local_endpoint(), ignored);
    // The thread uses the members of this object, so it must have ended before they are destroyed.
    thread_.join();
}

void LocalTestServer::serve() {
    while (!stopping_) {
        beast::error_code error;
        tcp::socket socket(io_);
        acceptor_.accept(socket, error);
        if (error || stopping_) {
            // Goes back to the loop condition, which ends the thread when stopping and otherwise
            // tries the next accept.
            continue;
        }
        if (tls_) {
            beast::ssl_stream<tcp::socket> stream(std::move(socket), *tls_);
            stream.handshake(asio::ssl::stream_base::server, error);
            // A failed handshake, for instance with a client that rejects the certificate, drops
            // this connection and leaves the server running.
            if (!error) {
                answer(stream);
            }
        } else {
            answer(socket);
        }
    }
}

// Written once for plain sockets and TLS streams. It handles a single request or WebSocket session
// and then returns, and the connection ends when serve() lets go of the stream.
template <typename Stream>
void LocalTestServer::answer(Stream& stream) {
    beast::error_code error;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(stream, buffer, request, error);
    if (error) {
        return;
    }
    if (websocket::is_upgrade(request)) {
        websocket::stream<Stream&> ws(stream);
        // The upgrade request has already been read from the stream, so it is passed in here
        // instead of being awaited again.
        ws.accept(request, error);
        while (!error) {
            beast::flat_buffer message;
            ws.read(message, error);
            if (error) {
                break;
            }
            const std::string text = beast::buffers_to_string(message.data());
            // "bye" makes the server close the session from its side; other messages come back
            // prefixed, so "hi" gives "echo:hi".
            if (text == "bye") {
                ws.close(websocket::close_code::normal, error);
                break;
            }
            ws.text(true);
            ws.write(asio::buffer("echo:" + text), error);
        }
        return;
    }
    http::response<http::string_body> response{http::status::ok, request.version()};
    // Repeats the request so a test can see what arrived: a POST to /x with authorization T and
    // body b gives "POST /x|T|b". A missing header leaves its place empty.
    response.body() = std::string(request.method_string()) + " " +
                      std::string(request.target()) + "|" +
                      std::string(request[http::field::authorization]) + "|" + request.body();
    response.keep_alive(false);
    // Sets the content length from the body, so it has to follow the assignment above.
    response.prepare_payload();
    http::write(stream, response, error);
}
