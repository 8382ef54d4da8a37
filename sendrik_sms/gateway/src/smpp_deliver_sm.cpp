#include "sendrik/gateway/smpp_deliver_sm.h"

#include "octet_stream.h"

namespace sendrik::smpp {
namespace {

// Field maxima of the deliver_sm body (SMPP 3.4 section 4.6.1); short_message
// holds at most 254 octets (section 5.2.22).
constexpr std::size_t kServiceTypeMax = 6;
constexpr std::size_t kTimeMax = 17;
constexpr std::size_t kShortMessageMax = 254;
// Optional parameter tags: receipted_message_id (section 5.3.2.12),
// message_payload (5.3.2.32), message_state (5.3.2.35).
constexpr std::uint16_t kTagReceiptedMessageId = 0x001E;
constexpr std::uint16_t kTagMessagePayload = 0x0424;
constexpr std::uint16_t kTagMessageState = 0x0427;

void writeTlv(OctetWriter& out, std::uint16_t tag, std::span<const std::uint8_t> value) {
    out.u16(tag);
    out.u16(static_cast<std::uint16_t>(value.size()));
    out.octets(value);
}

// receipted_message_id is a C-octet string inside its parameter (section
// 5.3.2.12).
std::string receiptedId(const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> bounded = value;
    if (bounded.empty() || bounded.back() != 0) bounded.push_back(0);
    OctetReader in(bounded);
    return in.cString(kMessageIdMax, "receipted_message_id");
}

void takeTlvs(OctetReader& in, DeliverSm& deliver) {
    for (Tlv& tlv : readTlvs(in)) {
        if (tlv.tag == kTagMessagePayload) {
            deliver.messagePayload = std::move(tlv.value);
        } else if (tlv.tag == kTagReceiptedMessageId) {
            deliver.receiptedMessageId = receiptedId(tlv.value);
        } else if (tlv.tag == kTagMessageState) {
            if (tlv.value.size() != 1) throw PduError("message_state is not one octet");
            deliver.messageState = tlv.value[0];
        }
    }
}

}  // namespace

const std::vector<std::uint8_t>& DeliverSm::messageOctets() const {
    return messagePayload ? *messagePayload : shortMessage;
}

std::vector<std::uint8_t> encodeBody(const DeliverSm& deliver) {
    if (deliver.shortMessage.size() > kShortMessageMax) {
        throw PduError("short_message is longer than 254 octets");
    }
    std::vector<std::uint8_t> body;
    OctetWriter out(body);
    out.cString(deliver.serviceType, kServiceTypeMax, "service_type");
    out.u8(deliver.sourceAddrTon);
    out.u8(deliver.sourceAddrNpi);
    out.cString(deliver.sourceAddr, kAddressMax, "source_addr");
    out.u8(deliver.destAddrTon);
    out.u8(deliver.destAddrNpi);
    out.cString(deliver.destinationAddr, kAddressMax, "destination_addr");
    out.u8(deliver.esmClass);
    out.u8(deliver.protocolId);
    out.u8(deliver.priorityFlag);
    // schedule_delivery_time and validity_period are unused in deliver_sm,
    // and so are replace_if_present_flag and sm_default_msg_id below.
    out.cString("", kTimeMax, "schedule_delivery_time");
    out.cString("", kTimeMax, "validity_period");
    out.u8(deliver.registeredDelivery);
    out.u8(0);
    out.u8(deliver.dataCoding);
    out.u8(0);
    out.u8(static_cast<std::uint8_t>(deliver.shortMessage.size()));
    out.octets(deliver.shortMessage);
    if (deliver.messagePayload) {
        if (deliver.messagePayload->size() > 0xFFFF) {
            throw PduError("message_payload is longer than 65535 octets");
        }
        writeTlv(out, kTagMessagePayload, *deliver.messagePayload);
    }
    if (deliver.receiptedMessageId) {
        std::vector<std::uint8_t> id;
        OctetWriter(id).cString(*deliver.receiptedMessageId, kMessageIdMax, "receipted_message_id");
        writeTlv(out, kTagReceiptedMessageId, id);
    }
    if (deliver.messageState) {
        const std::uint8_t state = *deliver.messageState;
        writeTlv(out, kTagMessageState, std::span(&state, 1));
    }
    return body;
}

DeliverSm decodeDeliverSm(std::span<const std::uint8_t> body) {
    OctetReader in(body);
    DeliverSm deliver;
    deliver.serviceType = in.cString(kServiceTypeMax, "service_type");
    deliver.sourceAddrTon = in.u8("source_addr_ton");
    deliver.sourceAddrNpi = in.u8("source_addr_npi");
    deliver.sourceAddr = in.cString(kAddressMax, "source_addr");
    deliver.destAddrTon = in.u8("dest_addr_ton");
    deliver.destAddrNpi = in.u8("dest_addr_npi");
    deliver.destinationAddr = in.cString(kAddressMax, "destination_addr");
    deliver.esmClass = in.u8("esm_class");
    deliver.protocolId = in.u8("protocol_id");
    deliver.priorityFlag = in.u8("priority_flag");
    in.cString(kTimeMax, "schedule_delivery_time");
    in.cString(kTimeMax, "validity_period");
    deliver.registeredDelivery = in.u8("registered_delivery");
    in.u8("replace_if_present_flag");
    deliver.dataCoding = in.u8("data_coding");
    in.u8("sm_default_msg_id");
    const std::uint8_t smLength = in.u8("sm_length");
    if (smLength > kShortMessageMax) {
        throw PduError("sm_length 255 exceeds the 254-octet maximum");
    }
    deliver.shortMessage = in.octets(smLength, "short_message");
    takeTlvs(in, deliver);
    return deliver;
}

std::vector<std::uint8_t> deliverSmRespBody() {
    return {0};
}

}  // namespace sendrik::smpp
