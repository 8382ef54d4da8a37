#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace smsc {

struct SslContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// The simulator's TLS server side: TLS 1.2 at least with its certificate and
// key, asking every client for a certificate signed by clientCaFile when one
// is given. Throws std::runtime_error naming the file that cannot be used.
std::unique_ptr<SSL_CTX, SslContextFree> makeServerContext(const std::string& certFile,
                                                           const std::string& keyFile,
                                                           const std::string& clientCaFile);

// TLS for one connection, on memory buffers: the server loop moves octets
// between the socket and this, as it does for a plain connection.
class TlsServerStream {
  public:
    explicit TlsServerStream(SSL_CTX* context);

    // Takes octets from the socket and returns the plaintext they complete;
    // what TLS answers (handshake, alerts) is appended to `toSocket`. Throws
    // std::runtime_error when the handshake or the session fails.
    std::vector<std::uint8_t> fromSocket(std::span<const std::uint8_t> octets,
                                         std::vector<std::uint8_t>& toSocket);
    // Encrypts plaintext, appending the records to `toSocket`.
    void toSocket(std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& toSocket);

  private:
    void drain(std::vector<std::uint8_t>& toSocket);

    std::unique_ptr<SSL, SslFree> ssl_;
};

}  // namespace smsc
