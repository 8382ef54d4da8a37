#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "sendrik/gateway/pdu_framer.h"
#include "simulator_options.h"

namespace smsc {

struct AcceptedMessage {
    std::string destination;
    std::string source;
    std::uint8_t dataCoding = 0;
    std::string text;  // decoded to UTF-8
};

// The SMSC's side of one connection, without the socket: octets in, octets
// out. It binds transmitters (checking the credentials when configured),
// answers submit_sm with status 0 and a message id or with the configured
// refusal, with "throttled" above the throttle rate (or with a system error when the accepted
// callback throws std::runtime_error), answers enquire_link and unbind, and nacks anything else.
class SmscSession {
  public:
    using Accepted = std::function<void(const AcceptedMessage&)>;

    SmscSession(const SimulatorOptions& options, Accepted accepted);

    // The octets to send back. A framing error (a command_length that cannot
    // be right) throws sendrik::smpp::PduError: the connection must close.
    std::vector<std::uint8_t> receive(std::span<const std::uint8_t> octets);
    // True once unbind is answered.
    bool finished() const { return finished_; }

  private:
    sendrik::smpp::Pdu answer(const sendrik::smpp::Pdu& request);
    sendrik::smpp::Pdu answerBind(const sendrik::smpp::Pdu& request);
    sendrik::smpp::Pdu answerSubmit(const sendrik::smpp::Pdu& request);
    std::uint32_t checkCredentials(const sendrik::smpp::BindTransmitter& bind) const;
    // True when one more accepted submit would pass the throttle rate.
    bool overRate();

    const SimulatorOptions& options_;
    Accepted accepted_;
    sendrik::smpp::PduFramer framer_;
    bool bound_ = false;
    bool finished_ = false;
    std::uint64_t nextMessageId_ = 1;
    std::deque<std::chrono::steady_clock::time_point> acceptedLastSecond_;
};

}  // namespace smsc
