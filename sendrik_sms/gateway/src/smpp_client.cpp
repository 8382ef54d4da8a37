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

// A generic_nack never accepts anything: one that carries status 0 still
// refuses, as "invalid command" like any request the peer could not take.
std::uint32_t statusOf(const Pdu& resp) {
    if (resp.commandId == command::kGenericNack && resp.commandStatus == status::kOk) {
        return status::kInvalidCommandId;
    }
    return resp.commandStatus;
}

}  // namespace

SmppClient::SmppClient(std::unique_ptr<Transport> transport,
                       std::chrono::milliseconds responseTimeout)
    : transport_(std::move(transport)), responseTimeout_(responseTimeout) {}

std::uint32_t SmppClient::bindTransmitter(const BindTransmitter& bind) {
    Pdu resp = request(command::kBindTransmitter, encodeBody(bind));
    requireWellFormed(resp, command::kBindTransmitterResp, decodeBindTransmitterResp);
    return statusOf(resp);
}

std::uint32_t SmppClient::submit(const SubmitSm& submit) {
    Pdu resp = request(command::kSubmitSm, encodeBody(submit));
    requireWellFormed(resp, command::kSubmitSmResp, decodeSubmitSmResp);
    return statusOf(resp);
}

void SmppClient::unbind() noexcept {
    try {
        request(command::kUnbind, {});
    } catch (const std::exception&) {
        // The session is over whether or not the SMSC confirms.
    }
}

Pdu SmppClient::request(std::uint32_t commandId, std::vector<std::uint8_t> body) {
    // Sequence numbers run from 1 to 0x7FFFFFFF and then start again.
    lastSequence_ = lastSequence_ >= 0x7FFFFFFF ? 1 : lastSequence_ + 1;
    Pdu pdu{commandId, 0, lastSequence_, std::move(body)};
    sendPdu(pdu);
    auto deadline = std::chrono::steady_clock::now() + responseTimeout_;
    for (;;) {
        Pdu incoming = receivePdu(deadline, commandId);
        if (!incoming.isResponse()) {
            answerRequest(incoming);
            continue;
        }
        bool answersUs = incoming.commandId == (commandId | command::kResponseBit) ||
                         incoming.commandId == command::kGenericNack;
        if (!answersUs || incoming.sequenceNumber != pdu.sequenceNumber) {
            throw GatewayError("SMS server sent an unexpected " + commandName(incoming.commandId) +
                               " (sequence " + std::to_string(incoming.sequenceNumber) +
                               ") while " + commandName(commandId) + " " +
                               std::to_string(pdu.sequenceNumber) + " waited for its response");
        }
        return incoming;
    }
}

Pdu SmppClient::receivePdu(Transport::Deadline deadline, std::uint32_t awaited) {
    for (;;) {
        try {
            if (auto pdu = framer_.next()) return *std::move(pdu);
        } catch (const PduError& error) {
            throw GatewayError(std::string("protocol error from the SMS server: ") + error.what());
        }
        auto got = transport_->receive(readBuffer_, deadline);
        if (!got) {
            throw GatewayError("no response from the SMS server to " + commandName(awaited) +
                               " within " + std::to_string(responseTimeout_.count()) + " ms");
        }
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
        default:
            // A transmitter takes no other requests; SMPP answers them with generic_nack.
            sendPdu({command::kGenericNack, status::kInvalidCommandId, pdu.sequenceNumber, {}});
            return;
    }
}

void SmppClient::sendPdu(const Pdu& pdu) {
    transport_->send(encodePdu(pdu));
}

}  // namespace sendrik::gateway
