#include "sendrik/gateway/transport_factory.h"

#include "sendrik/gateway/tcp_transport.h"
#include "sendrik/gateway/tls_record.h"
#include "sendrik/sms_gateway.h"

// The same TLS transport in use on each system, over its own TLS library.
#ifdef _WIN32
#include "sendrik/gateway/schannel_transport.h"
#else
#include "sendrik/gateway/tls_transport.h"
#endif

namespace sendrik::gateway {
namespace {

#ifdef _WIN32
using SystemTls = SchannelTransport;
#else
using SystemTls = TlsTransport;
#endif

// A plain connection that tells a TLS server from a broken SMSC by the first
// octets the server sends. A TLS server may also close without a word, as
// it takes the bind for a broken handshake; that is worth a hint too.
class PlainTransport : public ITransport {
  public:
    explicit PlainTransport(std::unique_ptr<ITransport> inner) : inner_(std::move(inner)) {}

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
    std::unique_ptr<ITransport> inner_;
    bool firstAnswer_ = true;
};

}  // namespace

std::unique_ptr<ITransport> connectTransport(const std::string& host, int port,
                                             const GatewaySettings& settings,
                                             ITransport::StopCheck stopRequested) {
    const auto deadline = std::chrono::steady_clock::now() + settings.connectTimeout;
    auto tcp = TcpTransport::connect(host, port, settings.connectTimeout, std::move(stopRequested));
    if (!settings.tls.enabled) return std::make_unique<PlainTransport>(std::move(tcp));
    return SystemTls::handshake(std::move(tcp), settings.tls, host, deadline);
}

}  // namespace sendrik::gateway
