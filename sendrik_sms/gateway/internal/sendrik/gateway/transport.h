#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace sendrik::gateway {

// A byte stream to the SMSC. The SMPP session runs over this so that tests can
// feed it bytes from memory.
class Transport {
  public:
    using Deadline = std::chrono::steady_clock::time_point;

    virtual ~Transport() = default;

    // Sends every octet. Throws GatewayError when the connection is lost.
    virtual void send(std::span<const std::uint8_t> octets) = 0;
    // Waits for octets until the deadline: the count received, 0 when the peer
    // closed the connection, nothing when the deadline passed first. Throws
    // GatewayError on a connection error.
    virtual std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) = 0;
};

}  // namespace sendrik::gateway
