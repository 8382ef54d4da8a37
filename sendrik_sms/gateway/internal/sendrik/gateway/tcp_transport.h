#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sendrik/gateway/spin_budget.h"
#include "sendrik/gateway/transport.h"

namespace sendrik::gateway {

// A TCP connection (POSIX sockets or Winsock) with Nagle's delay off: every SMPP request
// is one small write that waits for its answer. A wait looks for the answer
// awake for a short while first (see SpinBudget).
class TcpTransport : public ITransport {
  public:
    // Resolves the host (name or address) and connects to the first address
    // that answers within the timeout. Throws GatewayError with the reason.
    static std::unique_ptr<TcpTransport> connect(const std::string& host, int port,
                                                 std::chrono::milliseconds timeout,
                                                 StopCheck stopRequested = {});
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    void send(std::span<const std::uint8_t> octets, Deadline deadline) override;
    std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) override;
    int descriptor() const override { return fd_; }

  private:
    TcpTransport(int fd, StopCheck stopRequested)
        : fd_(fd), stopRequested_(std::move(stopRequested)) {}
    void waitUntilWritable(Deadline deadline);

    int fd_;
    StopCheck stopRequested_;
    SpinBudget spin_;
};

}  // namespace sendrik::gateway
