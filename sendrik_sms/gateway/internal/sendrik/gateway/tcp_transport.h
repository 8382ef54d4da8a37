#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sendrik/gateway/spin_budget.h"
#include "sendrik/gateway/transport.h"

namespace sendrik::gateway {

// A TCP connection (POSIX sockets) with Nagle's delay off: every SMPP request
// is one small write that waits for its answer. A wait looks for the answer
// awake for a short while first (see SpinBudget).
class TcpTransport : public Transport {
  public:
    // Resolves the host (name or address) and connects to the first address
    // that answers within the timeout. Throws GatewayError with the reason.
    static std::unique_ptr<TcpTransport> connect(const std::string& host, int port,
                                                 std::chrono::milliseconds timeout);
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    void send(std::span<const std::uint8_t> octets) override;
    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override;

  private:
    explicit TcpTransport(int fd) : fd_(fd) {}
    int fd_;
    SpinBudget spin_;
};

}  // namespace sendrik::gateway
