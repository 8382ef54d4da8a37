#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "sendrik/gateway/pdu_framer.h"
#include "sendrik/gateway/smpp_deliver_sm.h"

namespace gateway_test {

// A bare SMPP client for tests of SMSC peers: one loopback connection, one
// PDU at a time, every wait bounded.
class BlockingEsme {
  public:
    // Connects to 127.0.0.1 at the port; throws when it cannot.
    explicit BlockingEsme(int port);
    ~BlockingEsme();
    BlockingEsme(const BlockingEsme&) = delete;
    BlockingEsme& operator=(const BlockingEsme&) = delete;

    void send(const sendrik::smpp::Pdu& pdu);
    // The next PDU from the peer, or none when nothing whole came in time
    // or the peer closed.
    std::optional<sendrik::smpp::Pdu> next(
        std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Sends a bind of this kind (bind_transmitter, _receiver or
    // _transceiver) and returns its answer's command_status; throws when no
    // answer comes.
    std::uint32_t bind(std::uint32_t command, const std::string& systemId,
                       const std::string& password = "");
    // Submits a short text asking for a receipt and returns its answer; PDUs
    // that come before it are kept for next().
    sendrik::smpp::Pdu submit(const std::string& destination, const std::string& text,
                              std::uint8_t registeredDelivery = 1);
    // Answers a deliver_sm with this status.
    void answer(const sendrik::smpp::Pdu& deliver, std::uint32_t status = 0);

  private:
    // The next PDU off the socket.
    std::optional<sendrik::smpp::Pdu> read(std::chrono::milliseconds timeout);

    int fd_ = -1;
    std::uint32_t lastSequence_ = 0;
    sendrik::smpp::PduFramer framer_;
    std::deque<sendrik::smpp::Pdu> early_;
};

}  // namespace gateway_test
