/*
 * Runs a TLS client session over another transport. OpenSSL never touches the socket: it works on
 * two memory BIOs, and pullIn and pushOut carry the encrypted octets between them and inner_ by
 * way of buffer_. So pushOut must follow each OpenSSL call that may have written something, and
 * pullIn is called when OpenSSL wants more input. handshake hands out a transport only after the
 * session is established. The error queue is cleared before OpenSSL calls, since SSL_get_error
 * also looks at errors left from earlier ones.
 */
#include "sendrik/gateway/tls_transport.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "sendrik/gateway/tls_failures.h"
#include "sendrik/sms_gateway.h"
#include "tls_context.h"

namespace sendrik::gateway {
namespace {

bool isIpAddress(const std::string& text) {
    // Sized for an IPv6 address, the larger of the two forms; only the success of the parsing is
    // used.
    std::array<unsigned char, sizeof(in6_addr)> address{};
    return inet_pton(AF_INET, text.c_str(), address.data()) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address.data()) == 1;
}

// A DNS name goes out as SNI, so that a server with several certificates
// picks the right one; when the peer is checked, its certificate must carry
// the name, or an address among its IP addresses.
void nameTheServer(SSL* ssl, const std::string& name, bool verifyPeer) {
    const bool address = isIpAddress(name);
    // SNI carries host names only, so an address is not sent.
    if (!address) SSL_set_tlsext_host_name(ssl, name.c_str());
    if (!verifyPeer) return;
    if (address) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str());
    } else {
        SSL_set1_host(ssl, name.c_str());
    }
}

std::string certificateRefusal(long verifyResult, const std::string& name) {
    switch (verifyResult) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return tls_failures::expired();
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return tls_failures::notYetValid();
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return tls_failures::notForName(name);
        // These all mean that the chain leads to no authority known here, a self-signed
        // certificate included, so they share one message.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return tls_failures::unknownAuthority();
        default:
            return tls_failures::refusedCertificate(X509_verify_cert_error_string(verifyResult));
    }
}

// Records that are not TLS at all: the server answered in its own protocol.
bool notTls(const std::string& reason) {
    // Compared with OpenSSL's exact reason texts; one worded otherwise is reported by
    // handshakeFailure as a refused handshake.
    return reason == "wrong version number" || reason == "packet length too long" ||
           reason == "record length mismatch" || reason == "http request";
}

std::string handshakeFailure(SSL* ssl, const std::string& name) {
    const long verifyResult = SSL_get_verify_result(ssl);
    std::string reason = takeSslError();
    // The verify result goes before the queued reason, because a refused certificate leaves only a
    // general error there. The queue has been emptied by then in either case.
    if (verifyResult != X509_V_OK) return certificateRefusal(verifyResult, name);
    if (notTls(reason)) return tls_failures::notTls();
    return tls_failures::refusedHandshake(reason);
}

GatewayError sessionLost(const std::string& reason) {
    return GatewayError("connection to the SMS server lost: TLS: " +
                        (reason.empty() ? std::string("session failed") : reason));
}

}  // namespace

void TlsTransport::SslFree::operator()(ssl_st* ssl) const {
    // Frees the two BIOs as well, which belong to the session since SSL_set_bio.
    SSL_free(ssl);
}

TlsTransport::TlsTransport(std::unique_ptr<ITransport> inner, std::unique_ptr<ssl_st, SslFree> ssl)
    : inner_(std::move(inner)), ssl_(std::move(ssl)) {}

// close_notify tells the server that the session ended on purpose rather
// than being cut off; a connection already broken just ends.
TlsTransport::~TlsTransport() {
    // A session whose handshake failed has nothing to shut down, and SSL_shutdown would itself be
    // an error there.
    if (SSL_is_init_finished(ssl_.get()) != 1) return;
    try {
        SSL_shutdown(ssl_.get());
        // A peer that reads nothing must not hold the end of the session.
        pushOut(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    } catch (const GatewayError&) {
    }
    // Errors left in this thread's queue could otherwise be taken for those of another session.
    ERR_clear_error();
}

std::unique_ptr<TlsTransport> TlsTransport::handshake(std::unique_ptr<ITransport> inner,
                                                      const TlsSettings& tls,
                                                      const std::string& host, Deadline deadline) {
    // The context may go at the end of this function, as the SSL object holds its own reference to
    // it.
    SslContext context = makeClientContext(tls);
    std::unique_ptr<ssl_st, SslFree> ssl(SSL_new(context.get()));
    BIO* incoming = BIO_new(BIO_s_mem());
    BIO* outgoing = BIO_new(BIO_s_mem());
    if (!ssl || incoming == nullptr || outgoing == nullptr) {
        // BIO_free accepts null, so it does not matter which of the three could not be made.
        BIO_free(incoming);
        BIO_free(outgoing);
        throw GatewayError("TLS: cannot set up: " + takeSslError());
    }
    // From here the SSL object owns both BIOs; they must not be freed separately.
    SSL_set_bio(ssl.get(), incoming, outgoing);
    // A configured name takes the place of the host both in SNI and in the certificate check, for
    // instance when connecting by address.
    const std::string name = tls.serverName.empty() ? host : tls.serverName;
    nameTheServer(ssl.get(), name, tls.verifyPeer);
    std::unique_ptr<TlsTransport> transport(new TlsTransport(std::move(inner), std::move(ssl)));
    transport->runHandshake(name, deadline);
    return transport;
}

// Repeats SSL_connect, feeding it what the server sends, until it succeeds or fails for good.
// received counts the octets so far, which separates a server that never answered from one that
// stopped midway.
void TlsTransport::runHandshake(const std::string& name, Deadline deadline) {
    std::size_t received = 0;
    for (;;) {
        ERR_clear_error();
        const int done = SSL_connect(ssl_.get());
        // Sent before the result is looked at: on success the client's last handshake message may
        // still be in the BIO, on failure an alert for the server.
        pushOut(deadline);
        if (done == 1) return;
        // Memory BIOs take any output, so wanting input is the one state in which trying again
        // helps.
        if (SSL_get_error(ssl_.get(), done) != SSL_ERROR_WANT_READ) {
            throw GatewayError(handshakeFailure(ssl_.get(), name));
        }
        const std::optional<std::size_t> got = pullInDuringHandshake(deadline, received);
        if (!got) {
            throw GatewayError(received == 0 ? tls_failures::noHandshakeInTime()
                                             : tls_failures::handshakeNotFinishedInTime());
        }
        if (*got == 0) {
            throw GatewayError(received == 0 ? tls_failures::closedWithoutHandshake()
                                             : tls_failures::closedDuringHandshake());
        }
        received += *got;
    }
}

void TlsTransport::pushOut(Deadline deadline) {
    BIO* outgoing = SSL_get_wbio(ssl_.get());
    // One read takes at most buffer_'s size, so a longer backlog leaves in several parts.
    while (BIO_ctrl_pending(outgoing) > 0) {
        const int count = BIO_read(outgoing, buffer_.data(), static_cast<int>(buffer_.size()));
        if (count <= 0) break;
        inner_->send(std::span(buffer_).first(static_cast<std::size_t>(count)), deadline);
    }
}

// A plain SMPP server may reset the connection at a ClientHello it cannot
// read, before any answer; the handshake failed then, and the reason is
// most likely the port.
std::optional<std::size_t> TlsTransport::pullInDuringHandshake(Deadline deadline,
                                                               std::size_t receivedSoFar) {
    try {
        return pullIn(deadline);
    } catch (const GatewayError& error) {
        // Once the server has sent something, the plain-port hint would mislead, so the error goes
        // on unchanged.
        if (receivedSoFar > 0) throw;
        throw GatewayError(tls_failures::lostAtClientHello(error.what()));
    }
}

// Moves one portion of encrypted octets into the read BIO. The result of inner_ is handed on as it
// is, so callers can tell a timeout from a closed connection.
std::optional<std::size_t> TlsTransport::pullIn(Deadline deadline) {
    const std::optional<std::size_t> got = inner_->receive(buffer_, deadline);
    if (got && *got > 0)
        BIO_write(SSL_get_rbio(ssl_.get()), buffer_.data(), static_cast<int>(*got));
    return got;
}

// Octets already taken off the socket no longer make it readable, so a caller that polls the
// descriptor must ask here first. Those in the BIO may be only part of a record, so true does not
// promise that receive returns without waiting.
bool TlsTransport::holdsReceived() const {
    return SSL_pending(ssl_.get()) > 0 || BIO_ctrl_pending(SSL_get_rbio(ssl_.get())) > 0;
}

void TlsTransport::send(std::span<const std::uint8_t> octets, Deadline deadline) {
    ERR_clear_error();
    std::size_t written = 0;
    // With nothing to send the write is skipped, but waiting output is still pushed out.
    if (!octets.empty() && SSL_write_ex(ssl_.get(), octets.data(), octets.size(), &written) != 1) {
        throw sessionLost(takeSslError());
    }
    pushOut(deadline);
}

// Reads from what OpenSSL already holds before asking inner_ for more. Several rounds may be
// needed, as a record can arrive in pieces or carry no application data.
std::optional<std::size_t> TlsTransport::receive(std::span<std::uint8_t> into, Deadline deadline) {
    for (;;) {
        ERR_clear_error();
        std::size_t got = 0;
        const int done = SSL_read_ex(ssl_.get(), into.data(), into.size(), &got);
        pushOut(deadline);  // a key update or an alert to answer
        if (done == 1) return got;
        const int error = SSL_get_error(ssl_.get(), done);
        // The server's close_notify ends the session in order and is reported as 0, like a closed
        // TCP connection.
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (error != SSL_ERROR_WANT_READ) throw sessionLost(takeSslError());
        const std::optional<std::size_t> arrived = pullIn(deadline);
        // A timeout or a closed connection is passed on as inner_ gave it; otherwise the new
        // octets are tried.
        if (!arrived || *arrived == 0) return arrived;
    }
}

}  // namespace sendrik::gateway
