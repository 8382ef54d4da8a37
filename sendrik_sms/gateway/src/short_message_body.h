#pragma once

#include <cstdint>

#include "octet_stream.h"
#include "sendrik/gateway/smpp_pdu.h"

// The body layout submit_sm (SMPP 3.4 section 4.4.1) and deliver_sm (section
// 4.6.1) share, read and written once for both.
namespace sendrik::smpp {

// Tag of the message_payload parameter (section 5.3.2.32).
constexpr std::uint16_t kTagMessagePayload = 0x0424;

// The mandatory fields in their order, then message_payload when there is
// one. Throws PduError for a field over its protocol maximum.
void writeShortMessageBody(OctetWriter& out, const ShortMessageFields& fields,
                           const SubmitOnlyFields& submitOnly);
// The mandatory fields in their order, up to and with short_message; the
// optional parameters after them are left to the caller.
void readMandatoryFields(OctetReader& in, ShortMessageFields& fields, SubmitOnlyFields& submitOnly);

}  // namespace sendrik::smpp
