#pragma once

#include <array>
#include <memory>
#include <string>

#include "sendrik/gateway/tls_settings.h"
#include "sendrik/gateway/transport.h"

struct ssl_st;

namespace sendrik::gateway {

// TLS (1.2 or later, OpenSSL) over another transport, normally a TCP
// connection. OpenSSL reads and writes memory buffers only; the octets cross
// the inner transport, so its waiting, its deadlines and its signal-free
// writes hold for TLS too.
class TlsTransport : public ITransport {
  public:
    // Runs the handshake over `inner` until the deadline and checks the
    // server's certificate against the settings, with `host` (the address
    // connected to) as the name when tls_server_name is empty. Nothing else
    // is sent before that. Throws GatewayError saying what failed: an
    // unknown authority, a wrong name, an expired certificate, a server that
    // does not speak TLS, a handshake that stalls, a refusal by the server.
    static std::unique_ptr<TlsTransport> handshake(std::unique_ptr<ITransport> inner,
                                                   const TlsSettings& tls, const std::string& host,
                                                   Deadline deadline);
    ~TlsTransport() override;
    TlsTransport(const TlsTransport&) = delete;
    TlsTransport& operator=(const TlsTransport&) = delete;

    void send(std::span<const std::uint8_t> octets, Deadline deadline) override;
    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override;
    int descriptor() const override { return inner_->descriptor(); }
    // Records already read and decrypted, or read and not yet decrypted.
    bool holdsReceived() const override;

  private:
    struct SslFree {
        void operator()(ssl_st* ssl) const;
    };

    TlsTransport(std::unique_ptr<ITransport> inner, std::unique_ptr<ssl_st, SslFree> ssl);
    // Sends what OpenSSL has written to its outgoing buffer.
    void pushOut(Deadline deadline);
    // Feeds OpenSSL what the server sent: the count, 0 when it closed the
    // connection, nothing when the deadline passed first.
    std::optional<std::size_t> pullIn(Deadline deadline);
    std::optional<std::size_t> pullInDuringHandshake(Deadline deadline, std::size_t receivedSoFar);
    void runHandshake(const std::string& name, Deadline deadline);

    std::unique_ptr<ITransport> inner_;
    std::unique_ptr<ssl_st, SslFree> ssl_;
    std::array<std::uint8_t, 16 * 1024 + 512> buffer_{};
};

}  // namespace sendrik::gateway
