// Answers the gateway's TLS handshake with arbitrary octets, as a hostile or
// broken server would: every input must end in a GatewayError with a reason,
// never in a crash or a leak of OpenSSL's objects.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "sendrik/gateway/tls_transport.h"
#include "sendrik/sms_gateway.h"

namespace {

// Hands out the input in pieces whose sizes the input's first octet picks,
// then reports the connection closed.
class ReplayTransport : public sendrik::gateway::ITransport {
  public:
    explicit ReplayTransport(std::span<const std::uint8_t> input)
        : piece_(input.empty() ? 1 : input[0] % 64 + 1), rest_(input) {}

    void send(std::span<const std::uint8_t>, Deadline) override {}

    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline) override {
        const std::size_t count = std::min({piece_, into.size(), rest_.size()});
        std::copy_n(rest_.begin(), count, into.begin());
        rest_ = rest_.subspan(count);
        return count;
    }

  private:
    std::size_t piece_;
    std::span<const std::uint8_t> rest_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sendrik::gateway::TlsSettings tls;
    tls.enabled = true;
    tls.verifyPeer = false;
    try {
        auto transport = sendrik::gateway::TlsTransport::handshake(
            std::make_unique<ReplayTransport>(std::span(data, size)), tls, "smsc.example",
            std::chrono::steady_clock::now() + std::chrono::seconds(1));
        std::array<std::uint8_t, 256> buffer;
        while (transport->receive(buffer, std::chrono::steady_clock::now()).value_or(0) > 0) {
        }
    } catch (const sendrik::GatewayError&) {
    }
    return 0;
}
