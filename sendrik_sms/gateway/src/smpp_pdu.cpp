#include "sendrik/gateway/smpp_pdu.h"

#include <cstdio>

#include "octet_stream.h"

namespace sendrik::smpp {
namespace {

// C-octet maxima of the submit_sm and bind fields that only this codec uses
// (SMPP 3.4 sections 4.4.1 and 4.1.1); short_message holds at most 254 octets
// (section 5.2.22), a longer text goes in message_payload (section 5.3.2.32).
constexpr std::size_t kServiceTypeMax = 6;
constexpr std::size_t kTimeMax = 17;
constexpr std::size_t kAddressRangeMax = 41;
constexpr std::size_t kShortMessageMax = 254;
constexpr std::uint16_t kTagMessagePayload = 0x0424;

void requireEnd(const OctetReader& in, const char* pdu) {
    if (!in.atEnd()) {
        throw PduError(std::string("unexpected octets after the body of ") + pdu);
    }
}

}  // namespace

const std::vector<std::uint8_t>& SubmitSm::messageOctets() const {
    return messagePayload ? *messagePayload : shortMessage;
}

std::vector<std::uint8_t> encodePdu(const Pdu& pdu) {
    std::size_t length = kHeaderLength + pdu.body.size();
    if (length > kMaxPduLength) {
        throw PduError("PDU of " + std::to_string(length) + " octets exceeds the limit of " +
                       std::to_string(kMaxPduLength));
    }
    std::vector<std::uint8_t> frame;
    frame.reserve(length);
    OctetWriter out(frame);
    out.u32(static_cast<std::uint32_t>(length));
    out.u32(pdu.commandId);
    out.u32(pdu.commandStatus);
    out.u32(pdu.sequenceNumber);
    out.octets(pdu.body);
    return frame;
}

Pdu decodePdu(std::span<const std::uint8_t> frame) {
    OctetReader in(frame);
    std::uint32_t length = in.u32("command_length");
    if (length != frame.size() || length < kHeaderLength || length > kMaxPduLength) {
        throw PduError("command_length " + std::to_string(length) + " does not fit a frame of " +
                       std::to_string(frame.size()) + " octets");
    }
    Pdu pdu;
    pdu.commandId = in.u32("command_id");
    pdu.commandStatus = in.u32("command_status");
    pdu.sequenceNumber = in.u32("sequence_number");
    pdu.body.assign(frame.begin() + kHeaderLength, frame.end());
    return pdu;
}

std::vector<std::uint8_t> encodeBody(const BindTransmitter& bind) {
    std::vector<std::uint8_t> body;
    OctetWriter out(body);
    out.cString(bind.systemId, kSystemIdMax, "system_id");
    out.cString(bind.password, kPasswordMax, "password");
    out.cString(bind.systemType, kSystemTypeMax, "system_type");
    out.u8(bind.interfaceVersion);
    out.u8(bind.addrTon);
    out.u8(bind.addrNpi);
    out.cString(bind.addressRange, kAddressRangeMax, "address_range");
    return body;
}

BindTransmitter decodeBindTransmitter(std::span<const std::uint8_t> body) {
    OctetReader in(body);
    BindTransmitter bind;
    bind.systemId = in.cString(kSystemIdMax, "system_id");
    bind.password = in.cString(kPasswordMax, "password");
    bind.systemType = in.cString(kSystemTypeMax, "system_type");
    bind.interfaceVersion = in.u8("interface_version");
    bind.addrTon = in.u8("addr_ton");
    bind.addrNpi = in.u8("addr_npi");
    bind.addressRange = in.cString(kAddressRangeMax, "address_range");
    requireEnd(in, "bind_transmitter");
    return bind;
}

std::vector<std::uint8_t> encodeBody(const BindTransmitterResp& resp) {
    std::vector<std::uint8_t> body;
    OctetWriter(body).cString(resp.systemId, kSystemIdMax, "system_id");
    return body;
}

BindTransmitterResp decodeBindTransmitterResp(std::span<const std::uint8_t> body) {
    BindTransmitterResp resp;
    if (body.empty()) {
        return resp;
    }
    OctetReader in(body);
    resp.systemId = in.cString(kSystemIdMax, "system_id");
    readTlvs(in);  // sc_interface_version may follow; only its framing matters here
    return resp;
}

std::vector<std::uint8_t> encodeBody(const SubmitSm& submit) {
    if (submit.shortMessage.size() > kShortMessageMax) {
        throw PduError("short_message is longer than 254 octets");
    }
    std::vector<std::uint8_t> body;
    body.reserve(64 + submit.shortMessage.size());
    OctetWriter out(body);
    out.cString(submit.serviceType, kServiceTypeMax, "service_type");
    out.u8(submit.sourceAddrTon);
    out.u8(submit.sourceAddrNpi);
    out.cString(submit.sourceAddr, kAddressMax, "source_addr");
    out.u8(submit.destAddrTon);
    out.u8(submit.destAddrNpi);
    out.cString(submit.destinationAddr, kAddressMax, "destination_addr");
    out.u8(submit.esmClass);
    out.u8(submit.protocolId);
    out.u8(submit.priorityFlag);
    out.cString(submit.scheduleDeliveryTime, kTimeMax, "schedule_delivery_time");
    out.cString(submit.validityPeriod, kTimeMax, "validity_period");
    out.u8(submit.registeredDelivery);
    out.u8(submit.replaceIfPresentFlag);
    out.u8(submit.dataCoding);
    out.u8(submit.smDefaultMsgId);
    out.u8(static_cast<std::uint8_t>(submit.shortMessage.size()));
    out.octets(submit.shortMessage);
    if (submit.messagePayload) {
        if (submit.messagePayload->size() > 0xFFFF) {
            throw PduError("message_payload is longer than 65535 octets");
        }
        out.u16(kTagMessagePayload);
        out.u16(static_cast<std::uint16_t>(submit.messagePayload->size()));
        out.octets(*submit.messagePayload);
    }
    return body;
}

SubmitSm decodeSubmitSm(std::span<const std::uint8_t> body) {
    OctetReader in(body);
    SubmitSm submit;
    submit.serviceType = in.cString(kServiceTypeMax, "service_type");
    submit.sourceAddrTon = in.u8("source_addr_ton");
    submit.sourceAddrNpi = in.u8("source_addr_npi");
    submit.sourceAddr = in.cString(kAddressMax, "source_addr");
    submit.destAddrTon = in.u8("dest_addr_ton");
    submit.destAddrNpi = in.u8("dest_addr_npi");
    submit.destinationAddr = in.cString(kAddressMax, "destination_addr");
    submit.esmClass = in.u8("esm_class");
    submit.protocolId = in.u8("protocol_id");
    submit.priorityFlag = in.u8("priority_flag");
    submit.scheduleDeliveryTime = in.cString(kTimeMax, "schedule_delivery_time");
    submit.validityPeriod = in.cString(kTimeMax, "validity_period");
    submit.registeredDelivery = in.u8("registered_delivery");
    submit.replaceIfPresentFlag = in.u8("replace_if_present_flag");
    submit.dataCoding = in.u8("data_coding");
    submit.smDefaultMsgId = in.u8("sm_default_msg_id");
    std::uint8_t smLength = in.u8("sm_length");
    if (smLength > kShortMessageMax) {
        throw PduError("sm_length 255 exceeds the 254-octet maximum");
    }
    submit.shortMessage = in.octets(smLength, "short_message");
    for (Tlv& tlv : readTlvs(in)) {
        if (tlv.tag == kTagMessagePayload) {
            submit.messagePayload = std::move(tlv.value);
        }
    }
    if (submit.messagePayload && !submit.shortMessage.empty()) {
        throw PduError("submit_sm carries both short_message and message_payload");
    }
    return submit;
}

std::vector<std::uint8_t> encodeBody(const SubmitSmResp& resp) {
    std::vector<std::uint8_t> body;
    OctetWriter(body).cString(resp.messageId, kMessageIdMax, "message_id");
    return body;
}

SubmitSmResp decodeSubmitSmResp(std::span<const std::uint8_t> body) {
    SubmitSmResp resp;
    if (body.empty()) {
        return resp;
    }
    OctetReader in(body);
    resp.messageId = in.cString(kMessageIdMax, "message_id");
    requireEnd(in, "submit_sm_resp");
    return resp;
}

std::uint32_t responseStatus(const Pdu& response) {
    if (response.commandId == command::kGenericNack && response.commandStatus == status::kOk) {
        return status::kInvalidCommandId;
    }
    return response.commandStatus;
}

std::string commandName(std::uint32_t commandId) {
    switch (commandId) {
        case command::kGenericNack:
            return "generic_nack";
        case command::kBindTransmitter:
            return "bind_transmitter";
        case command::kBindTransmitterResp:
            return "bind_transmitter_resp";
        case command::kSubmitSm:
            return "submit_sm";
        case command::kSubmitSmResp:
            return "submit_sm_resp";
        case command::kUnbind:
            return "unbind";
        case command::kUnbindResp:
            return "unbind_resp";
        case command::kEnquireLink:
            return "enquire_link";
        case command::kEnquireLinkResp:
            return "enquire_link_resp";
        default:
            break;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", commandId);
    return std::string("command ") + hex;
}

}  // namespace sendrik::smpp
