#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sendrik/gateway/pdu_framer.h"

namespace smsc_test {

// A loopback SMPP client for tests of the simulator's faults: it tells a
// connection the simulator closed from one that is only silent, and a port
// nobody listens on from one that takes the connection. Requests are sent
// without waiting, so that several can be on their way at once.
class SmppProbe {
  public:
    // None when the connection is refused.
    static std::unique_ptr<SmppProbe> connectTo(int port);
    ~SmppProbe();
    SmppProbe(const SmppProbe&) = delete;
    SmppProbe& operator=(const SmppProbe&) = delete;

    void send(const sendrik::smpp::Pdu& pdu);
    // A bind_transmitter (or another bind command) with this sequence number.
    void sendBind(std::uint32_t sequence,
                  std::uint32_t command = sendrik::smpp::command::kBindTransmitter);
    // A submit_sm to this destination with this sequence number.
    void sendSubmit(std::uint32_t sequence, const std::string& destination);

    // The next PDU within the time; none when it did not come or the
    // connection closed (then closed() is true).
    std::optional<sendrik::smpp::Pdu> next(std::chrono::milliseconds timeout);
    // Reads, dropping what comes, until the simulator closes the connection;
    // false when it is still open after the time.
    bool closesWithin(std::chrono::milliseconds timeout);
    bool closed() const { return closed_; }

  private:
    explicit SmppProbe(int fd) : fd_(fd) {}

    int fd_;
    bool closed_ = false;
    sendrik::smpp::PduFramer framer_;
};

}  // namespace smsc_test
