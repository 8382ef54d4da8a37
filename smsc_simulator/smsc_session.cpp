#include "smsc_session.h"

#include "sendrik/gateway/message_coding.h"

namespace smsc {

using namespace sendrik::smpp;

namespace {

constexpr const char* kSystemId = "SMSCSIM";

Pdu responseTo(const Pdu& request, std::uint32_t status, std::vector<std::uint8_t> body = {}) {
    return {request.commandId | command::kResponseBit, status, request.sequenceNumber,
            std::move(body)};
}

}  // namespace

SmscSession::SmscSession(const SimulatorOptions& options, Accepted accepted)
    : options_(options), accepted_(std::move(accepted)) {}

std::vector<std::uint8_t> SmscSession::receive(std::span<const std::uint8_t> octets) {
    framer_.append(octets);
    std::vector<std::uint8_t> out;
    while (auto pdu = framer_.next()) {
        if (pdu->isResponse()) continue;  // enquire_link_resp and the like need no answer
        auto reply = encodePdu(answer(*pdu));
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return out;
}

Pdu SmscSession::answer(const Pdu& request) {
    switch (request.commandId) {
        case command::kBindTransmitter:
            return answerBind(request);
        case command::kSubmitSm:
            return answerSubmit(request);
        case command::kEnquireLink:
            return responseTo(request, status::kOk);
        case command::kUnbind:
            finished_ = true;
            return responseTo(request, status::kOk);
        default:
            return {command::kGenericNack, status::kInvalidCommandId, request.sequenceNumber, {}};
    }
}

Pdu SmscSession::answerBind(const Pdu& request) {
    if (bound_) return responseTo(request, status::kAlreadyBound);
    BindTransmitter bind;
    try {
        bind = decodeBindTransmitter(request.body);
    } catch (const PduError&) {
        return responseTo(request, status::kInvalidCommandLength);
    }
    std::uint32_t verdict = checkCredentials(bind);
    if (verdict != status::kOk) return responseTo(request, verdict);
    bound_ = true;
    return responseTo(request, status::kOk, encodeBody(BindTransmitterResp{kSystemId}));
}

std::uint32_t SmscSession::checkCredentials(const BindTransmitter& bind) const {
    if (options_.systemId.empty()) return status::kOk;
    if (bind.systemId != options_.systemId) return status::kInvalidSystemId;
    if (options_.password && bind.password != *options_.password) return status::kInvalidPassword;
    return status::kOk;
}

Pdu SmscSession::answerSubmit(const Pdu& request) {
    if (!bound_) return responseTo(request, status::kIncorrectBindStatus);
    SubmitSm submit;
    try {
        submit = decodeSubmitSm(request.body);
    } catch (const PduError&) {
        return responseTo(request, status::kInvalidCommandLength);
    }
    if (submit.destinationAddr.empty()) {
        return responseTo(request, status::kInvalidDestinationAddress);
    }
    if (auto refusal = options_.refusals.find(submit.destinationAddr);
        refusal != options_.refusals.end()) {
        return responseTo(request, refusal->second);
    }
    if (overRate()) return responseTo(request, status::kThrottled);
    try {
        accepted_({submit.destinationAddr, submit.sourceAddr, submit.dataCoding,
                   sendrik::gateway::decodeMessage(submit.dataCoding, submit.messageOctets())});
    } catch (const std::runtime_error&) {
        return responseTo(request, status::kSystemError);  // not recorded, so not accepted
    }
    if (options_.throttleRate > 0) acceptedLastSecond_.push_back(std::chrono::steady_clock::now());
    SubmitSmResp resp{std::to_string(nextMessageId_++)};
    return responseTo(request, status::kOk, encodeBody(resp));
}

bool SmscSession::overRate() {
    if (options_.throttleRate == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    while (!acceptedLastSecond_.empty() &&
           now - acceptedLastSecond_.front() >= std::chrono::seconds(1)) {
        acceptedLastSecond_.pop_front();
    }
    return acceptedLastSecond_.size() >= static_cast<std::size_t>(options_.throttleRate);
}

}  // namespace smsc
