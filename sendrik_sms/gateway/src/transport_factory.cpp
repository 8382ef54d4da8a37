#include "sendrik/gateway/transport_factory.h"

#include "sendrik/gateway/tcp_transport.h"
#include "sendrik/gateway/tls_transport.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {
namespace {

// A TLS record starts with its content type (20 to 23) and the major version
// 3. As the first octets of an SMPP PDU they would be a command_length of
// hundreds of megabytes, so no SMSC's answer is mistaken for one.
bool startsLikeTls(std::span<const std::uint8_t> octets) {
    return octets.size() >= 2 && octets[0] >= 20 && octets[0] <= 23 && octets[1] == 3;
}

// A plain connection that tells a TLS server from a broken SMSC by the first
// octets the server sends. A TLS server may also close without a word, as
// it takes the bind for a broken handshake; that is worth a hint too.
class PlainTransport : public Transport {
  public:
    explicit PlainTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}

    void send(std::span<const std::uint8_t> octets, Deadline deadline) override {
        inner_->send(octets, deadline);
    }

    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override {
        std::optional<std::size_t> got = inner_->receive(into, deadline);
        if (firstAnswer_ && got) {
            firstAnswer_ = false;
            if (*got == 0) {
                throw GatewayError(
                    "the SMS server closed the connection without an answer (if it serves SMPP "
                    "over TLS, set tls = on)");
            }
            if (startsLikeTls(into.first(*got))) {
                throw GatewayError("the SMS server answered in TLS: set tls = on for it");
            }
        }
        return got;
    }

    int descriptor() const override { return inner_->descriptor(); }

  private:
    std::unique_ptr<Transport> inner_;
    bool firstAnswer_ = true;
};

}  // namespace

std::unique_ptr<Transport> connectTransport(const std::string& host, int port,
                                            const GatewaySettings& settings,
                                            Transport::StopCheck stopRequested) {
    const auto deadline = std::chrono::steady_clock::now() + settings.connectTimeout;
    auto tcp = TcpTransport::connect(host, port, settings.connectTimeout, std::move(stopRequested));
    if (!settings.tls.enabled) return std::make_unique<PlainTransport>(std::move(tcp));
    return TlsTransport::handshake(std::move(tcp), settings.tls, host, deadline);
}

}  // namespace sendrik::gateway
