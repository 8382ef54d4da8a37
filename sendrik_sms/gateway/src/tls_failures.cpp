/*
 * Words the errors of a failed TLS handshake, naming the setting to look at where one is likely to
 * be the cause. The functions only build text; the caller decides which failure it was and throws.
 */
#include "sendrik/gateway/tls_failures.h"

namespace sendrik::gateway::tls_failures {
namespace {

// Starts with a space because it is joined directly to the end of a message. It goes with failures
// that a server speaking no TLS could cause, not with those about a certificate.
constexpr const char* kPlainServerHint = " (is it a plain SMPP port? then set tls = off)";

}  // namespace

std::string unknownAuthority() {
    return "TLS: the server's certificate is issued by an unknown certificate authority (see "
           "tls_ca_file)";
}

std::string notForName(const std::string& name) {
    return "TLS: the server's certificate is not for " + name + " (see tls_server_name)";
}

std::string expired() {
    return "TLS: the server's certificate has expired";
}

std::string notYetValid() {
    return "TLS: the server's certificate is not valid yet";
}

std::string refusedCertificate(const std::string& reason) {
    return "TLS: the server's certificate was refused: " + reason;
}

std::string notTls() {
    return std::string("TLS: the server did not answer in TLS") + kPlainServerHint;
}

std::string closedWithoutHandshake() {
    return std::string("TLS: the server closed the connection without a handshake") +
           kPlainServerHint;
}

std::string noHandshakeInTime() {
    return std::string("TLS: the server sent no handshake within connect_timeout_ms") +
           kPlainServerHint;
}

// The text of the lost connection is kept inside the message, so the underlying socket error stays
// visible next to the hint.
std::string lostAtClientHello(const std::string& lost) {
    return "TLS: the handshake failed: " + lost + kPlainServerHint;
}

std::string closedDuringHandshake() {
    return "TLS: the server closed the connection during the handshake";
}

std::string handshakeNotFinishedInTime() {
    return "TLS: the handshake did not finish within connect_timeout_ms";
}

std::string refusedHandshake(const std::string& reason) {
    // An empty reason is replaced, so the message does not end at the colon.
    return "TLS: the server refused the handshake: " + (reason.empty() ? "no reason" : reason);
}

}  // namespace sendrik::gateway::tls_failures
