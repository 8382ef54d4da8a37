#include "sendrik/gateway/smpp_client.h"

#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

using namespace smpp;

namespace {

// A response body that does not parse breaks the session like any other
// malformed input.
template <typename Decode>
void requireWellFormed(const Pdu& resp, std::uint32_t responseId, Decode decode) {
    if (resp.commandId != responseId) return;
    try {
        decode(resp.body);
    } catch (const PduError& error) {
        throw GatewayError(std::string("protocol error from the SMS server: ") + error.what());
    }
}

}  // namespace

SmppClient::SmppClient(std::unique_ptr<Transport> transport,
                       std::chrono::milliseconds responseTimeout)
    : transport_(std::move(transport)), responseTimeout_(responseTimeout) {}

std::uint32_t SmppClient::bindTransmitter(const BindTransmitter& bind) {
    return this->bind(command::kBindTransmitter, bind);
}

std::uint32_t SmppClient::bind(std::uint32_t bindCommand, const BindTransmitter& account) {
    Pdu resp = request(bindCommand, encodeBody(account));
    requireWellFormed(resp, bindCommand | command::kResponseBit, decodeBindTransmitterResp);
    return responseStatus(resp);
}

std::uint32_t SmppClient::submit(const SubmitSm& submit) {
    Pdu resp = request(command::kSubmitSm, encodeBody(submit));
    requireWellFormed(resp, command::kSubmitSmResp, decodeSubmitSmResp);
    return responseStatus(resp);
}

void SmppClient::unbind() noexcept {
    try {
        request(command::kUnbind, {});
    } catch (const std::exception&) {
        // The session is over whether or not the SMSC confirms.
    }
}

std::uint32_t SmppClient::sendRequest(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    const std::uint32_t sequence = queueRequest(commandId, std::move(body));
    flush();
    return sequence;
}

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
    transport_->send(octets);
}

std::optional<Pdu> SmppClient::nextResponse(Transport::Deadline deadline) {
    for (;;) {
        std::optional<Pdu> incoming = receivePdu(deadline);
        if (!incoming || incoming->isResponse()) return incoming;
        answerRequest(*incoming);
    }
}

Pdu SmppClient::request(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    const std::uint32_t sequence = sendRequest(commandId, std::move(body));
    std::optional<Pdu> incoming = nextResponse(std::chrono::steady_clock::now() + responseTimeout_);
    if (!incoming) {
        throw GatewayError("no response from the SMS server to " + commandName(commandId) +
                           " within " + std::to_string(responseTimeout_.count()) + " ms");
    }
    bool answersUs = incoming->commandId == (commandId | command::kResponseBit) ||
                     incoming->commandId == command::kGenericNack;
    if (!answersUs || incoming->sequenceNumber != sequence) {
        throw GatewayError("SMS server sent an unexpected " + commandName(incoming->commandId) +
                           " (sequence " + std::to_string(incoming->sequenceNumber) + ") while " +
                           commandName(commandId) + " " + std::to_string(sequence) +
                           " waited for its response");
    }
    return *std::move(incoming);
}

std::optional<Pdu> SmppClient::bufferedResponse() {
    for (;;) {
        std::optional<Pdu> incoming = framedPdu();
        if (!incoming || incoming->isResponse()) return incoming;
        answerRequest(*incoming);
    }
}

bool SmppClient::serveRequest(Transport::Deadline deadline) {
    std::optional<Pdu> incoming = receivePdu(deadline);
    if (!incoming) return false;
    if (incoming->isResponse()) {
        throw GatewayError("SMS server sent an unexpected " + commandName(incoming->commandId) +
                           " (sequence " + std::to_string(incoming->sequenceNumber) +
                           ") while no request of ours waited for an answer");
    }
    answerRequest(*incoming);
    return true;
}

std::optional<Pdu> SmppClient::framedPdu() {
    try {
        return framer_.next();
    } catch (const PduError& error) {
        throw GatewayError(std::string("protocol error from the SMS server: ") + error.what());
    }
}

std::optional<Pdu> SmppClient::receivePdu(Transport::Deadline deadline) {
    for (;;) {
        if (auto pdu = framedPdu()) return pdu;
        auto got = transport_->receive(readBuffer_, deadline);
        if (!got) return std::nullopt;
        if (*got == 0) {
            throw GatewayError("the SMS server closed the connection");
        }
        framer_.append(std::span(readBuffer_).first(*got));
    }
}

void SmppClient::answerRequest(const Pdu& pdu) {
    switch (pdu.commandId) {
        case command::kEnquireLink:
            sendPdu({command::kEnquireLinkResp, status::kOk, pdu.sequenceNumber, {}});
            return;
        case command::kUnbind:
            sendPdu({command::kUnbindResp, status::kOk, pdu.sequenceNumber, {}});
            throw GatewayError("the SMS server ended the session (unbind)");
        case command::kDeliverSm:
            if (deliverHandler_) {
                answerDeliver(pdu);
                return;
            }
            [[fallthrough]];
        default:
            // A transmitter takes no other requests; SMPP answers them with generic_nack
            // (section 4.3).
            sendPdu({command::kGenericNack, status::kInvalidCommandId, pdu.sequenceNumber, {}});
            return;
    }
}

// A deliver_sm that cannot be read gets a permanent error, so that the SMSC
// does not offer it again and again; one the handler cannot take now, a
// temporary one, so that it comes again later.
void SmppClient::answerDeliver(const Pdu& pdu) {
    constexpr std::uint32_t kTemporaryAppError = 0x64;  // ESME_RX_T_APPN
    constexpr std::uint32_t kPermanentAppError = 0x65;  // ESME_RX_P_APPN
    std::uint32_t answer = status::kOk;
    try {
        if (!deliverHandler_(decodeDeliverSm(pdu.body))) answer = kTemporaryAppError;
    } catch (const PduError&) {
        answer = kPermanentAppError;
    }
    sendPdu({command::kDeliverSmResp, answer, pdu.sequenceNumber, deliverSmRespBody()});
}

void SmppClient::sendPdu(const Pdu& pdu) {
    flush();
    transport_->send(encodePdu(pdu));
}

}  // namespace sendrik::gateway
