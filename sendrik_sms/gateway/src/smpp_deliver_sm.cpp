/*
 * Converts deliver_sm bodies between octets and DeliverSm. The mandatory fields go through the
 * helpers shared with submit_sm, and the optional parameters that describe a delivery receipt
 * follow them. Decoding must keep that order, because the parameters start where the mandatory
 * fields end.
 */
#include "sendrik/gateway/smpp_deliver_sm.h"

#include "octet_stream.h"
#include "short_message_body.h"

namespace sendrik::smpp {
namespace {

// Optional parameter tags: receipted_message_id (SMPP 3.4 section
// 5.3.2.12), message_state (5.3.2.35).
constexpr std::uint16_t kTagReceiptedMessageId = 0x001E;
constexpr std::uint16_t kTagMessageState = 0x0427;

// receipted_message_id is a C-octet string inside its parameter (section
// 5.3.2.12).
std::string receiptedId(const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> bounded = value;
    if (bounded.empty() || bounded.back() != 0) bounded.push_back(0);
    OctetReader in(bounded);
    return in.cString(kMessageIdMax, "receipted_message_id");
}

// Unknown tags are skipped. If a tag is repeated, the last value wins.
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

std::vector<std::uint8_t> encodeBody(const DeliverSm& deliver) {
    std::vector<std::uint8_t> body;
    OctetWriter out(body);
    // schedule_delivery_time, validity_period, replace_if_present_flag and
    // sm_default_msg_id are unused in deliver_sm: sent NULL.
    writeShortMessageBody(out, deliver, SubmitOnlyFields{});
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
    // These fields are read to move the reader past them and are then dropped.
    SubmitOnlyFields unused;
    readMandatoryFields(in, deliver, unused);
    takeTlvs(in, deliver);
    return deliver;
}

// The single zero octet is an empty message_id, a field that deliver_sm_resp does not use.
std::vector<std::uint8_t> deliverSmRespBody() {
    return {0};
}

}  // namespace sendrik::smpp
