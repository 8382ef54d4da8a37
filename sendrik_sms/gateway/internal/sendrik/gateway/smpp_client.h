#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sendrik/gateway/pdu_framer.h"
#include "sendrik/gateway/smpp_deliver_sm.h"
#include "sendrik/gateway/smpp_pdu.h"
#include "sendrik/gateway/transport.h"

namespace sendrik::gateway {

// Where an SMPP session stands (section 2.3). A request the SMSC sends in a
// state that does not take it is answered with ESME_RINVBNDSTS.
enum class BindState {
    Open,  // connected, not bound
    BoundTransmitter,
    BoundReceiver,
    BoundTransceiver,
    Unbinding,  // our unbind is out
    Closed,     // ended or broken: nothing more goes either way
};

// One SMPP 3.4 session. request() and the operations on it take one request
// at a time; sendRequest() and nextResponse() let a caller keep several
// outstanding and match responses itself. While waiting for a response the
// client answers the SMSC's enquire_link, acknowledges its unbind (and then
// fails the request), hands each deliver_sm of a receiving session to the
// deliver handler and answers it as the handler says, and answers any other
// request with generic_nack.
//
// With an enquire interval, a wait in which the SMSC has sent nothing for
// that long sends enquire_link; no answer within the response timeout ends
// the session. Every write has the response timeout as its deadline, so an
// SMSC that stops reading cannot hold the session in a write.
//
// A response that belongs to no request, a lost connection, malformed input
// and a response timeout throw GatewayError; the session is Closed then.
class SmppClient {
  public:
    using Clock = std::chrono::steady_clock;
    // Takes one deliver_sm; returns once what it carries is kept, and only
    // then is it acknowledged. false: it cannot be taken now, and the SMSC is
    // asked to deliver it again later. An exception leaves it unanswered.
    using DeliverHandler = std::function<bool(const smpp::DeliverSm&)>;

    SmppClient(std::unique_ptr<ITransport> transport, std::chrono::milliseconds responseTimeout,
               std::chrono::seconds enquireInterval = std::chrono::seconds(0));

    void onDeliver(DeliverHandler handler) { deliverHandler_ = std::move(handler); }
    BindState state() const { return state_; }

    // The command_status of bind_transmitter_resp (0 bound), or of a
    // generic_nack the SMSC sent instead (0x03 when it carries 0: a nack is
    // never success).
    std::uint32_t bindTransmitter(const smpp::BindTransmitter& bind);
    // The same for bind_receiver or bind_transceiver (bindCommand), whose
    // bodies and answers have the transmitter's layout.
    std::uint32_t bind(std::uint32_t bindCommand, const smpp::BindTransmitter& account);
    // The command_status of submit_sm_resp (0 accepted), or of a generic_nack
    // as for the bind.
    std::uint32_t submit(const smpp::SubmitSm& submit);
    // Sends unbind and waits for unbind_resp. Never throws: the session ends
    // either way.
    void unbind() noexcept;

    // Sends a request without waiting; returns its sequence number.
    std::uint32_t sendRequest(std::uint32_t commandId, std::vector<std::uint8_t> body);
    // As sendRequest, but the request waits in the client until flush(), so
    // that requests made together leave in one write: a write to a socket
    // costs more than building the request.
    std::uint32_t queueRequest(std::uint32_t commandId, std::vector<std::uint8_t> body);
    void flush();
    // The next response the SMSC sends, answering its requests meanwhile;
    // nothing when the deadline passes first.
    std::optional<smpp::Pdu> nextResponse(ITransport::Deadline deadline);
    // A response already received and framed, without reading the socket;
    // answers the SMSC's requests met on the way.
    std::optional<smpp::Pdu> bufferedResponse();
    // Waits until the deadline for one request of the SMSC and answers it:
    // true when one came. Nothing of ours is outstanding, so a response then
    // is unexpected and throws.
    bool serveRequest(ITransport::Deadline deadline);
    std::chrono::milliseconds responseTimeout() const { return responseTimeout_; }
    // When the link needs the session again: its enquire_link is due, or the
    // answer to it is late.
    Clock::time_point linkDeadline() const;
    // What a wait on several sessions polls: the connection's descriptor, and
    // whether octets already received wait where no poll sees them.
    int descriptor() const { return transport_->descriptor(); }
    bool holdsReceived() const { return transport_->holdsReceived(); }

  private:
    smpp::Pdu request(std::uint32_t commandId, std::vector<std::uint8_t> body);
    std::optional<smpp::Pdu> receivePdu(ITransport::Deadline deadline);
    std::optional<smpp::Pdu> framedPdu();
    void keepLinkAlive(Clock::time_point now);
    void answerRequest(const smpp::Pdu& pdu);
    void answerDeliver(const smpp::Pdu& pdu);
    void answerUnbind(const smpp::Pdu& pdu);
    void sendPdu(const smpp::Pdu& pdu);
    void write(std::span<const std::uint8_t> octets);
    [[noreturn]] void fail(const std::string& reason);
    bool receiving() const;

    std::unique_ptr<ITransport> transport_;
    std::chrono::milliseconds responseTimeout_;
    std::chrono::seconds enquireInterval_;
    BindState state_ = BindState::Open;
    smpp::PduFramer framer_;
    std::uint32_t lastSequence_ = 0;
    std::vector<std::uint8_t> queued_;
    std::array<std::uint8_t, 4096> readBuffer_{};
    DeliverHandler deliverHandler_;
    Clock::time_point lastHeard_;
    // Our enquire_link waiting for its answer, and when it left.
    std::optional<std::uint32_t> enquireSequence_;
    Clock::time_point enquireSentAt_{};
};

}  // namespace sendrik::gateway
