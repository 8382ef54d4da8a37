#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace sendrik::gateway {

// A byte stream to the SMSC. The SMPP session runs over this so that tests can
// feed it bytes from memory.
class ITransport {
  public:
    using Deadline = std::chrono::steady_clock::time_point;
    // Whether a stop was asked for; a write that waits on the peer ends then.
    using StopCheck = std::function<bool()>;

    virtual ~ITransport() = default;

    // Sends every octet before the deadline. Throws GatewayError when the
    // connection is lost, the deadline passes first (the peer stopped
    // reading) or a stop is asked for meanwhile.
    virtual void send(std::span<const std::uint8_t> octets, Deadline deadline) = 0;
    // Waits for octets until the deadline: the count received, 0 when the peer
    // closed the connection, nothing when the deadline passed first. Throws
    // GatewayError on a connection error.
    virtual std::optional<std::size_t> receive(std::span<std::uint8_t> into, Deadline deadline) = 0;
    // What a wait on several connections polls for input, or -1 for none.
    virtual int descriptor() const { return -1; }
    // Octets received and kept where no poll of the descriptor sees them.
    virtual bool holdsReceived() const { return false; }
};

}  // namespace sendrik::gateway
