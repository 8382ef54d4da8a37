/*
 * Writes and reads the part of the body that submit_sm and deliver_sm have in common. SMPP marks
 * these fields by position alone, so the writer and the reader must name them in exactly the same
 * order; a change to one needs the same change in the other. Lengths are checked against the
 * protocol's maxima on both sides, and a breach throws PduError.
 */
#include "short_message_body.h"

namespace sendrik::smpp {
namespace {

// C-octet maxima of the fields only this layout uses (sections 4.4.1 and
// 4.6.1); short_message holds at most 254 octets (section 5.2.22), a longer
// text goes in message_payload.
constexpr std::size_t kServiceTypeMax = 6;
constexpr std::size_t kTimeMax = 17;
constexpr std::size_t kShortMessageMax = 254;
// A parameter's length is a 16-bit field (section 3.2.2).
constexpr std::size_t kParameterMax = 0xFFFF;

// The limit is checked here because writeTlv narrows the size to 16 bits: 65536 octets would be
// announced as length 0 and still be written in full.
void writeMessagePayload(OctetWriter& out, const std::vector<std::uint8_t>& payload) {
    if (payload.size() > kParameterMax) {
        throw PduError("message_payload is longer than 65535 octets");
    }
    writeTlv(out, kTagMessagePayload, payload);
}

}  // namespace

// A payload that is present wins, even an empty one. The result refers to a member, so it is valid
// only as long as these fields live and stay unchanged.
const std::vector<std::uint8_t>& ShortMessageFields::messageOctets() const {
    return messagePayload ? *messagePayload : shortMessage;
}

// The size of short_message is checked before anything is written, but a later field may still
// throw after earlier ones were appended. After an exception the output holds part of a body and
// must not be sent.
void writeShortMessageBody(OctetWriter& out, const ShortMessageFields& fields,
                           const SubmitOnlyFields& submitOnly) {
    if (fields.shortMessage.size() > kShortMessageMax) {
        throw PduError("short_message is longer than 254 octets");
    }
    out.cString(fields.serviceType, kServiceTypeMax, "service_type");
    out.u8(fields.sourceAddrTon);
    out.u8(fields.sourceAddrNpi);
    out.cString(fields.sourceAddr, kAddressMax, "source_addr");
    out.u8(fields.destAddrTon);
    out.u8(fields.destAddrNpi);
    out.cString(fields.destinationAddr, kAddressMax, "destination_addr");
    out.u8(fields.esmClass);
    out.u8(fields.protocolId);
    out.u8(fields.priorityFlag);
    out.cString(submitOnly.scheduleDeliveryTime, kTimeMax, "schedule_delivery_time");
    out.cString(submitOnly.validityPeriod, kTimeMax, "validity_period");
    out.u8(fields.registeredDelivery);
    out.u8(submitOnly.replaceIfPresentFlag);
    out.u8(fields.dataCoding);
    out.u8(submitOnly.smDefaultMsgId);
    // The cast loses nothing, since the size was limited to 254 at the top.
    out.u8(static_cast<std::uint8_t>(fields.shortMessage.size()));
    out.octets(fields.shortMessage);
    // Optional parameters must follow short_message, because a reader takes all that remains after
    // it as tag, length and value.
    if (fields.messagePayload) writeMessagePayload(out, *fields.messagePayload);
}

void readMandatoryFields(OctetReader& in, ShortMessageFields& fields,
                         SubmitOnlyFields& submitOnly) {
    fields.serviceType = in.cString(kServiceTypeMax, "service_type");
    fields.sourceAddrTon = in.u8("source_addr_ton");
    fields.sourceAddrNpi = in.u8("source_addr_npi");
    fields.sourceAddr = in.cString(kAddressMax, "source_addr");
    fields.destAddrTon = in.u8("dest_addr_ton");
    fields.destAddrNpi = in.u8("dest_addr_npi");
    fields.destinationAddr = in.cString(kAddressMax, "destination_addr");
    fields.esmClass = in.u8("esm_class");
    fields.protocolId = in.u8("protocol_id");
    fields.priorityFlag = in.u8("priority_flag");
    // The fields kept in submitOnly have their place in deliver_sm too, so they must be read even
    // when the caller has no use for them; otherwise each later field would be read from the wrong
    // offset.
    submitOnly.scheduleDeliveryTime = in.cString(kTimeMax, "schedule_delivery_time");
    submitOnly.validityPeriod = in.cString(kTimeMax, "validity_period");
    fields.registeredDelivery = in.u8("registered_delivery");
    submitOnly.replaceIfPresentFlag = in.u8("replace_if_present_flag");
    fields.dataCoding = in.u8("data_coding");
    submitOnly.smDefaultMsgId = in.u8("sm_default_msg_id");
    const std::uint8_t smLength = in.u8("sm_length");
    // In a one-octet length only 255 can exceed 254, which is why the message can name the number.
    if (smLength > kShortMessageMax) {
        throw PduError("sm_length 255 exceeds the 254-octet maximum");
    }
    fields.shortMessage = in.octets(smLength, "short_message");
}

}  // namespace sendrik::smpp
