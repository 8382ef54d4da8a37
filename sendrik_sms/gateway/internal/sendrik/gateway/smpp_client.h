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

// One SMPP 3.4 session, bound as a transmitter, a transceiver or a receiver.
// request() and the operations on it take one request at a time;
// sendRequest() and nextResponse() let a caller keep several outstanding and
// match responses itself. While waiting for a response the client answers the
// SMSC's enquire_link, acknowledges its unbind (and then fails the request),
// hands each deliver_sm to the deliver handler when there is one and answers
// it as the handler says, and answers any other request with generic_nack.
// A response that belongs to no request, a lost
// connection, malformed input and a response timeout throw GatewayError; the
// session is unusable after that.
class SmppClient {
  public:
    // Takes one deliver_sm; returns once what it carries is kept, and only
    // then is it acknowledged. false: it cannot be taken now, and the SMSC is
    // asked to deliver it again later. An exception leaves it unanswered.
    using DeliverHandler = std::function<bool(const smpp::DeliverSm&)>;

    SmppClient(std::unique_ptr<Transport> transport, std::chrono::milliseconds responseTimeout);

    void onDeliver(DeliverHandler handler) { deliverHandler_ = std::move(handler); }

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
    std::optional<smpp::Pdu> nextResponse(Transport::Deadline deadline);
    // A response already received and framed, without reading the socket;
    // answers the SMSC's requests met on the way.
    std::optional<smpp::Pdu> bufferedResponse();
    // Waits until the deadline for one request of the SMSC and answers it:
    // true when one came. Nothing of ours is outstanding, so a response then
    // is unexpected and throws.
    bool serveRequest(Transport::Deadline deadline);
    std::chrono::milliseconds responseTimeout() const { return responseTimeout_; }

  private:
    smpp::Pdu request(std::uint32_t commandId, std::vector<std::uint8_t> body);
    std::optional<smpp::Pdu> receivePdu(Transport::Deadline deadline);
    std::optional<smpp::Pdu> framedPdu();
    void answerRequest(const smpp::Pdu& pdu);
    void answerDeliver(const smpp::Pdu& pdu);
    void sendPdu(const smpp::Pdu& pdu);

    std::unique_ptr<Transport> transport_;
    std::chrono::milliseconds responseTimeout_;
    smpp::PduFramer framer_;
    std::uint32_t lastSequence_ = 0;
    std::vector<std::uint8_t> queued_;
    std::array<std::uint8_t, 4096> readBuffer_{};
    DeliverHandler deliverHandler_;
};

}  // namespace sendrik::gateway
