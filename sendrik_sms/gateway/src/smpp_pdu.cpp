#include "sendrik/gateway/smpp_pdu.h"

#include "octet_stream.h"
#include "short_message_body.h"

namespace sendrik::smpp {
namespace {

// address_range of a bind (section 4.1.1), NUL included.
constexpr std::size_t kAddressRangeMax = 41;

// For bodies that take no optional parameters: leftover octets mean that the sender used another
// layout, so the fields already read cannot be relied on.
void requireEnd(const OctetReader& in, const char* pdu) {
    if (!in.atEnd()) {
        throw PduError(std::string("unexpected octets after the body of ") + pdu);
    }
}

}  // namespace

std::vector<std::uint8_t> encodePdu(const Pdu& pdu) {
    // command_length counts the header too: four 32-bit fields make 16 octets, so a body of one
    // octet gives 17.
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
    // The span must hold exactly one PDU, with no part missing and nothing after it. A frame of 16
    // octets that says 16 is valid and has an empty body.
    if (length != frame.size() || length < kHeaderLength || length > kMaxPduLength) {
        throw PduError("command_length " + std::to_string(length) + " does not fit a frame of " +
                       std::to_string(frame.size()) + " octets");
    }
    Pdu pdu;
    pdu.commandId = in.u32("command_id");
    pdu.commandStatus = in.u32("command_status");
    pdu.sequenceNumber = in.u32("sequence_number");
    // The body is copied, so the Pdu does not depend on the frame's memory.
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
    // SMPP leaves the body out when the status is an error, so an empty one is accepted and
    // system_id stays empty. The status itself is not looked at here.
    if (body.empty()) {
        return resp;
    }
    OctetReader in(body);
    resp.systemId = in.cString(kSystemIdMax, "system_id");
    readTlvs(in);  // sc_interface_version may follow; only its framing matters here
    return resp;
}

std::vector<std::uint8_t> encodeBody(const SubmitSm& submit) {
    std::vector<std::uint8_t> body;
    // The reserve only saves reallocations; a longer body still grows as needed.
    body.reserve(64 + submit.shortMessage.size());
    OctetWriter out(body);
    // The same object is passed twice, once for the fields shared with deliver_sm and once for
    // those only a submit_sm uses.
    writeShortMessageBody(out, submit, submit);
    return body;
}

SubmitSm decodeSubmitSm(std::span<const std::uint8_t> body) {
    OctetReader in(body);
    SubmitSm submit;
    readMandatoryFields(in, submit, submit);
    // Parameters other than message_payload are skipped without an error.
    for (Tlv& tlv : readTlvs(in)) {
        if (tlv.tag == kTagMessagePayload) {
            submit.messagePayload = std::move(tlv.value);
        }
    }
    // The text may travel in one place only. A message_payload of length zero still counts as
    // present, so it is refused too when short_message has text.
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
    // A refused submit_sm may be answered without a body; the message id is then empty.
    if (body.empty()) {
        return resp;
    }
    OctetReader in(body);
    resp.messageId = in.cString(kMessageIdMax, "message_id");
    // Optional parameters are not accepted here, unlike in the bind response.
    requireEnd(in, "submit_sm_resp");
    return resp;
}

// A generic_nack is a refusal even if its status says 0. Passing that 0 on would make a rejected
// submit_sm look accepted, so it becomes kInvalidCommandId.
std::uint32_t responseStatus(const Pdu& response) {
    if (response.commandId == command::kGenericNack && response.commandStatus == status::kOk) {
        return status::kInvalidCommandId;
    }
    return response.commandStatus;
}

}  // namespace sendrik::smpp
