#include "sendrik/gateway/smpp_client.h"

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

using namespace smpp;

namespace {

// A response body that does not parse breaks the session like any other
// malformed input.
template <typename Decode>
void requireWellFormed(const Pdu& resp, std::uint32_t responseId, Decode decode) {
    // A generic_nack also gets here; its body is not decoded, as the caller needs only its status.
    if (resp.commandId != responseId) return;
    try {
        // The decoded value is dropped; the call serves only to make a malformed body throw.
        decode(resp.body);
    } catch (const PduError& error) {
        throw GatewayError(std::string("protocol error from the SMS server: ") + error.what());
    }
}

BindState boundBy(std::uint32_t bindCommand) {
    switch (bindCommand) {
        case command::kBindReceiver:
            return BindState::BoundReceiver;
        case command::kBindTransceiver:
            return BindState::BoundTransceiver;
        default:
            return BindState::BoundTransmitter;
    }
}

bool isBound(BindState state) {
    return state == BindState::BoundTransmitter || state == BindState::BoundReceiver ||
           state == BindState::BoundTransceiver;
}

std::string noResponse(std::uint32_t commandId, std::chrono::milliseconds timeout) {
    return "no response from the SMS server to " + commandName(commandId) + " within " +
           std::to_string(timeout.count()) + " ms";
}

}  // namespace

SmppClient::SmppClient(std::unique_ptr<ITransport> transport,
                       std::chrono::milliseconds responseTimeout,
                       std::chrono::seconds enquireInterval)
    : transport_(std::move(transport)),
      responseTimeout_(responseTimeout),
      enquireInterval_(enquireInterval),
      lastHeard_(Clock::now()) {}

std::uint32_t SmppClient::bindTransmitter(const BindTransmitter& bind) {
    return this->bind(command::kBindTransmitter, bind);
}

std::uint32_t SmppClient::bind(std::uint32_t bindCommand, const BindTransmitter& account) {
    Pdu resp = request(bindCommand, encodeBody(account));
    requireWellFormed(resp, bindCommand | command::kResponseBit, decodeBindTransmitterResp);
    const std::uint32_t status = responseStatus(resp);
    if (status == status::kOk) state_ = boundBy(bindCommand);
    return status;
}

std::uint32_t SmppClient::submit(const SubmitSm& submit) {
    Pdu resp = request(command::kSubmitSm, encodeBody(submit));
    requireWellFormed(resp, command::kSubmitSmResp, decodeSubmitSmResp);
    return responseStatus(resp);
}

void SmppClient::unbind() noexcept {
    if (state_ == BindState::Closed) return;
    try {
        state_ = BindState::Unbinding;
        request(command::kUnbind, {});
    } catch (const std::exception&) {
        // The session is over whether or not the SMSC confirms.
    }
    state_ = BindState::Closed;
}

// The flush also sends whatever was queued before, in the order it was queued.
std::uint32_t SmppClient::sendRequest(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    const std::uint32_t sequence = queueRequest(commandId, std::move(body));
    flush();
    return sequence;
}

// Nothing reaches the transport before the next flush() or sendPdu(). The returned number is the
// one the response will carry. If encodePdu throws on an oversized body, the number is used up but
// nothing is queued.
std::uint32_t SmppClient::queueRequest(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    // Sequence numbers run from 1 to 0x7FFFFFFF (section 5.1.4) and then start again.
    lastSequence_ = lastSequence_ >= 0x7FFFFFFF ? 1 : lastSequence_ + 1;
    const std::vector<std::uint8_t> octets =
        encodePdu({commandId, 0, lastSequence_, std::move(body)});
    queued_.insert(queued_.end(), octets.begin(), octets.end());
    return lastSequence_;
}

void SmppClient::flush() {
    if (queued_.empty()) return;
    std::vector<std::uint8_t> octets;
    octets.swap(queued_);
    write(octets);
}

void SmppClient::write(std::span<const std::uint8_t> octets) {
    if (state_ == BindState::Closed)
        throw GatewayError("the session with the SMS server is closed");
    try {
        transport_->send(octets, Clock::now() + responseTimeout_);
    } catch (const GatewayError&) {
        state_ = BindState::Closed;
        throw;
    }
}

void SmppClient::fail(const std::string& reason) {
    state_ = BindState::Closed;
    throw GatewayError(reason);
}

std::optional<Pdu> SmppClient::nextResponse(ITransport::Deadline deadline) {
    for (;;) {
        std::optional<Pdu> incoming = receivePdu(deadline);
        if (!incoming || incoming->isResponse()) return incoming;
        answerRequest(*incoming);
    }
}

Pdu SmppClient::request(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    const std::uint32_t sequence = sendRequest(commandId, std::move(body));
    std::optional<Pdu> incoming = nextResponse(Clock::now() + responseTimeout_);
    if (!incoming) fail(noResponse(commandId, responseTimeout_));
    bool answersUs = incoming->commandId == (commandId | command::kResponseBit) ||
                     incoming->commandId == command::kGenericNack;
    if (!answersUs || incoming->sequenceNumber != sequence) {
        fail("SMS server sent an unexpected " + commandName(incoming->commandId) + " (sequence " +
             std::to_string(incoming->sequenceNumber) + ") while " + commandName(commandId) + " " +
             std::to_string(sequence) + " waited for its response");
    }
    return *std::move(incoming);
}

// Works only on octets already in the framer and does not read the transport, but it may still
// send, since requests found there are answered.
std::optional<Pdu> SmppClient::bufferedResponse() {
    for (;;) {
        std::optional<Pdu> incoming = framedPdu();
        if (!incoming || incoming->isResponse()) return incoming;
        answerRequest(*incoming);
    }
}

bool SmppClient::serveRequest(ITransport::Deadline deadline) {
    std::optional<Pdu> incoming = receivePdu(deadline);
    if (!incoming) return false;
    if (incoming->isResponse()) {
        fail("SMS server sent an unexpected " + commandName(incoming->commandId) + " (sequence " +
             std::to_string(incoming->sequenceNumber) +
             ") while no request of ours waited for an answer");
    }
    answerRequest(*incoming);
    return true;
}

// The answer to our own enquire_link is the session's business alone.
std::optional<Pdu> SmppClient::framedPdu() {
    for (;;) {
        std::optional<Pdu> pdu;
        try {
            pdu = framer_.next();
        } catch (const PduError& error) {
            fail(std::string("protocol error from the SMS server: ") + error.what());
        }
        const bool answersOurEnquire = pdu && enquireSequence_ &&
                                       pdu->commandId == command::kEnquireLinkResp &&
                                       pdu->sequenceNumber == *enquireSequence_;
        if (!answersOurEnquire) return pdu;
        enquireSequence_.reset();
    }
}

SmppClient::Clock::time_point SmppClient::linkDeadline() const {
    if (enquireInterval_.count() == 0) return Clock::time_point::max();
    if (enquireSequence_) return enquireSentAt_ + responseTimeout_;
    return lastHeard_ + enquireInterval_;
}

void SmppClient::keepLinkAlive(Clock::time_point now) {
    if (now < linkDeadline()) return;
    if (enquireSequence_) fail(noResponse(command::kEnquireLink, responseTimeout_));
    enquireSequence_ = sendRequest(command::kEnquireLink, {});
    enquireSentAt_ = now;
}

std::optional<Pdu> SmppClient::receivePdu(ITransport::Deadline deadline) {
    for (;;) {
        if (auto pdu = framedPdu()) return pdu;
        keepLinkAlive(Clock::now());
        std::optional<std::size_t> got;
        try {
            got = transport_->receive(readBuffer_, std::min(deadline, linkDeadline()));
        } catch (const GatewayError&) {
            state_ = BindState::Closed;
            throw;
        }
        if (!got) {
            if (Clock::now() >= deadline) return std::nullopt;
            continue;
        }
        if (*got == 0) fail("the SMS server closed the connection");
        lastHeard_ = Clock::now();
        framer_.append(std::span(readBuffer_).first(*got));
    }
}

bool SmppClient::receiving() const {
    return state_ == BindState::BoundReceiver || state_ == BindState::BoundTransceiver;
}

void SmppClient::answerRequest(const Pdu& pdu) {
    switch (pdu.commandId) {
        case command::kEnquireLink:
            sendPdu({command::kEnquireLinkResp, status::kOk, pdu.sequenceNumber, {}});
            return;
        case command::kUnbind:
            answerUnbind(pdu);
            return;
        case command::kDeliverSm:
            if (!receiving()) {
                // A transmitter, or a session not bound: not ours to take now.
                sendPdu({command::kDeliverSmResp, status::kIncorrectBindStatus, pdu.sequenceNumber,
                         deliverSmRespBody()});
                return;
            }
            answerDeliver(pdu);
            return;
        case command::kAlertNotification:
            return;  // it has no response (section 4.12)
        default:
            // An ESME takes no other requests; SMPP answers them with generic_nack
            // (section 4.3).
            sendPdu({command::kGenericNack, status::kInvalidCommandId, pdu.sequenceNumber, {}});
            return;
    }
}

void SmppClient::answerUnbind(const Pdu& pdu) {
    if (!isBound(state_) && state_ != BindState::Unbinding) {
        sendPdu({command::kUnbindResp, status::kIncorrectBindStatus, pdu.sequenceNumber, {}});
        return;
    }
    sendPdu({command::kUnbindResp, status::kOk, pdu.sequenceNumber, {}});
    fail("the SMS server ended the session (unbind)");
}

// A deliver_sm that cannot be read gets a permanent error, so that the SMSC
// does not offer it again and again; one the handler cannot take now, a
// temporary one, so that it comes again later.
void SmppClient::answerDeliver(const Pdu& pdu) {
    constexpr std::uint32_t kTemporaryAppError = 0x64;  // ESME_RX_T_APPN
    constexpr std::uint32_t kPermanentAppError = 0x65;  // ESME_RX_P_APPN
    std::uint32_t answer = status::kOk;
    try {
        if (!deliverHandler_ || !deliverHandler_(decodeDeliverSm(pdu.body))) {
            answer = kTemporaryAppError;
        }
    } catch (const PduError&) {
        answer = kPermanentAppError;
    }
    sendPdu({command::kDeliverSmResp, answer, pdu.sequenceNumber, deliverSmRespBody()});
}

void SmppClient::sendPdu(const Pdu& pdu) {
    flush();
    write(encodePdu(pdu));
}

}  // namespace sendrik::gateway
