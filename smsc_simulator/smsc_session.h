#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fault_schedule.h"
#include "receipt_desk.h"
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
// out. It binds transmitters, receivers and transceivers (checking the
// credentials when configured), answers submit_sm with status 0 and a message
// id or with the configured refusal, with "throttled" above the throttle rate
// (or with a system error when the accepted callback throws
// std::runtime_error), answers enquire_link and unbind, and nacks anything
// else. Accepted messages go to the receipt desk; a receiving session sends
// the desk's deliver_sm and gives back those not answered with status 0.
// The faults of the command line, kept in the FaultSchedule it shares with
// the other sessions, make it leave requests unanswered, hold answers, send
// unbind of its own or refuse a bind.
class SmscSession {
  public:
    using Accepted = std::function<void(const AcceptedMessage&)>;
    using Clock = ReceiptDesk::Clock;

    // Like an SMSC, it waits for answers once this many deliver_sm are out.
    static constexpr std::size_t kDeliverWindow = 64;
    // A deliver_sm answered with an error is sent again after this long.
    static constexpr std::chrono::seconds kRedeliveryDelay{1};
    // A client that does not answer the simulator's unbind in this time is cut off.
    static constexpr std::chrono::seconds kUnbindAnswerWait{10};

    SmscSession(const SimulatorOptions& options, ReceiptDesk& desk, FaultSchedule& faults,
                Accepted accepted);
    // What is still unanswered goes back to the desk, for the next bind.
    ~SmscSession();
    SmscSession(const SmscSession&) = delete;
    SmscSession& operator=(const SmscSession&) = delete;

    // What the octets of one read bring about.
    struct Reply {
        std::vector<std::uint8_t> answers;
        // What came after the simulator began to stall (--stall-after): to
        // leave when the stall ends.
        std::vector<std::uint8_t> held;
        // A submit brought the simulator down (--drop-after): it is not
        // answered, and nothing after it is read.
        bool goDown = false;
    };

    // A framing error (a command_length that cannot be right) throws
    // sendrik::smpp::PduError: the connection must close.
    Reply receive(std::span<const std::uint8_t> octets);
    // True once unbind is answered.
    bool finished() const { return finished_; }
    // When the connection is to be closed although the client did not end
    // it, and why: --idle-timeout after the last octets came, or
    // kUnbindAnswerWait after an unbind of the simulator's own.
    struct CloseDeadline {
        Clock::time_point at;
        std::string reason;
    };
    std::optional<CloseDeadline> closeDeadline() const;

    // True when bound as a receiver or transceiver with room in its window.
    bool canTakeDeliver() const;
    const std::string& systemId() const { return systemId_; }
    // The deliver_sm's octets; it counts as unanswered until its response.
    std::vector<std::uint8_t> deliver(Outgoing outgoing);

  private:
    enum class Binding { None, Transmitter, Receiver, Transceiver };

    // None for a request left unanswered on purpose.
    std::optional<sendrik::smpp::Pdu> answer(const sendrik::smpp::Pdu& request,
                                             Clock::time_point now);
    sendrik::smpp::Pdu answerBind(const sendrik::smpp::Pdu& request);
    // Counts the submit for the faults (--drop-after, --unbind-after,
    // --stall-after) and answers it unless one of them forbids.
    std::optional<sendrik::smpp::Pdu> answerCountedSubmit(const sendrik::smpp::Pdu& request,
                                                          Clock::time_point now);
    sendrik::smpp::Pdu answerSubmit(const sendrik::smpp::Pdu& request);
    void takeResponse(const sendrik::smpp::Pdu& response);
    // The simulator's own unbind (--unbind-after); unbind_resp ends the session.
    std::vector<std::uint8_t> startUnbind();
    std::uint32_t checkCredentials(const sendrik::smpp::BindTransmitter& bind) const;
    void takeDeliverAnswer(const sendrik::smpp::Pdu& response);
    // Counts the session out of --max-binds once it is no longer bound.
    void leaveBinding();
    // True when one more accepted submit would pass the throttle rate.
    bool overRate();

    const SimulatorOptions& options_;
    ReceiptDesk& desk_;
    FaultSchedule& faults_;
    Accepted accepted_;
    sendrik::smpp::PduFramer framer_;
    Binding binding_ = Binding::None;
    std::string systemId_;
    bool finished_ = false;
    bool goingDown_ = false;
    bool unbindDue_ = false;
    std::optional<std::uint32_t> unbindSequence_;
    std::optional<Clock::time_point> unbindSentAt_;
    Clock::time_point lastHeard_ = Clock::now();
    std::uint32_t lastSequence_ = 0;
    std::map<std::uint32_t, Outgoing> unanswered_;  // by sequence_number
    std::deque<std::chrono::steady_clock::time_point> acceptedLastSecond_;
};

}  // namespace smsc
