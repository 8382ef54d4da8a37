/*
 * Runs the server end of TLS through OpenSSL without touching a socket. Octets from the client go
 * into one memory buffer, SSL_read_ex drives the handshake and decrypts from it, and whatever TLS
 * wants to send gathers in a second buffer that drain() empties into the caller's vector. The
 * context made from the certificate files is used to create each connection's stream. Failures
 * become std::runtime_error with OpenSSL's reason.
 */
#include "tls_server_stream.h"

#include <openssl/err.h>

#include <array>
#include <stdexcept>

namespace smsc {
namespace {

// Takes the newest error and empties the queue, so a later failure cannot report an old reason.
// OpenSSL may have no text for a code, hence the second null check.
std::string lastSslError() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    const char* reason = code == 0 ? nullptr : ERR_reason_error_string(code);
    return reason ? reason : "unknown error";
}

void require(bool done, const std::string& what) {
    if (!done) throw std::runtime_error(what + ": " + lastSslError());
}

}  // namespace

std::unique_ptr<SSL_CTX, SslContextFree> makeServerContext(const std::string& certFile,
                                                           const std::string& keyFile,
                                                           const std::string& clientCaFile) {
    std::unique_ptr<SSL_CTX, SslContextFree> context(SSL_CTX_new(TLS_server_method()));
    require(context != nullptr, "cannot set up TLS");
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    require(SSL_CTX_use_certificate_chain_file(context.get(), certFile.c_str()) == 1,
            "cannot use the TLS certificate " + certFile);
    require(SSL_CTX_use_PrivateKey_file(context.get(), keyFile.c_str(), SSL_FILETYPE_PEM) == 1,
            "cannot use the TLS key " + keyFile);
    // Needs both files loaded, as it compares the key with the certificate in the context.
    require(SSL_CTX_check_private_key(context.get()) == 1,
            "the TLS key " + keyFile + " does not belong to " + certFile);
    if (!clientCaFile.empty()) {
        require(SSL_CTX_load_verify_locations(context.get(), clientCaFile.c_str(), nullptr) == 1,
                "cannot use the client certificate authority " + clientCaFile);
        // SSL_VERIFY_PEER alone would still let in a client that sends no certificate; the second
        // flag makes that fail the handshake.
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                           nullptr);
    }
    return context;
}

TlsServerStream::TlsServerStream(SSL_CTX* context) : ssl_(SSL_new(context)) {
    BIO* incoming = BIO_new(BIO_s_mem());
    BIO* outgoing = BIO_new(BIO_s_mem());
    if (!ssl_ || incoming == nullptr || outgoing == nullptr) {
        // Until SSL_set_bio hands them to ssl_, the buffers belong to this constructor. BIO_free
        // accepts null.
        BIO_free(incoming);
        BIO_free(outgoing);
        throw std::runtime_error("cannot set up TLS: " + lastSslError());
    }
    SSL_set_bio(ssl_.get(), incoming, outgoing);
    SSL_set_accept_state(ssl_.get());
}

std::vector<std::uint8_t> TlsServerStream::fromSocket(std::span<const std::uint8_t> octets,
                                                      std::vector<std::uint8_t>& toSocket) {
    // SSL_get_error also looks at this thread's error queue, so a leftover error would distort its
    // result.
    ERR_clear_error();
    BIO_write(SSL_get_rbio(ssl_.get()), octets.data(), static_cast<int>(octets.size()));
    std::vector<std::uint8_t> plaintext;
    std::array<std::uint8_t, 16384> block;
    for (;;) {
        std::size_t got = 0;
        const int done = SSL_read_ex(ssl_.get(), block.data(), block.size(), &got);
        if (done == 1) {
            plaintext.insert(plaintext.end(), block.begin(), block.begin() + got);
            continue;
        }
        // Asked before drain(), whose own OpenSSL calls must not come between the read and this
        // check.
        const int error = SSL_get_error(ssl_.get(), done);
        drain(toSocket);  // the handshake's answer, or the alert telling the client why
        // The normal end: the input is used up, and an incomplete record waits in the buffer for
        // the next call.
        if (error == SSL_ERROR_WANT_READ) return plaintext;
        if (error == SSL_ERROR_ZERO_RETURN) return plaintext;
        throw std::runtime_error("TLS: " + lastSslError());
    }
}

void TlsServerStream::toSocket(std::span<const std::uint8_t> plaintext,
                               std::vector<std::uint8_t>& toSocket) {
    if (plaintext.empty()) return;
    std::size_t written = 0;
    // Fails if the handshake is not finished, as that needs more input from the client.
    if (SSL_write_ex(ssl_.get(), plaintext.data(), plaintext.size(), &written) != 1) {
        throw std::runtime_error("TLS: " + lastSslError());
    }
    drain(toSocket);
}

void TlsServerStream::drain(std::vector<std::uint8_t>& toSocket) {
    BIO* outgoing = SSL_get_wbio(ssl_.get());
    std::array<std::uint8_t, 16384> block;
    int count;
    // An empty memory buffer gives a result of zero or less, which ends the loop.
    while ((count = BIO_read(outgoing, block.data(), static_cast<int>(block.size()))) > 0) {
        toSocket.insert(toSocket.end(), block.begin(), block.begin() + count);
    }
}

}  // namespace smsc
