#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sendrik/gateway/smpp_pdu.h"

// deliver_sm (SMPP 3.4 section 4.6), by which an SMSC hands an ESME a
// delivery receipt or a message from a handset.
namespace sendrik::smpp {

namespace esm_class {
// Bits 5..2 give the message type (SMPP 3.4 section 5.2.12); 0001 is an
// SMSC delivery receipt.
constexpr std::uint8_t kMessageTypeMask = 0x3C;
constexpr std::uint8_t kDeliveryReceipt = 0x04;
}  // namespace esm_class

// message_state values (SMPP 3.4 section 5.2.28).
namespace message_state {
constexpr std::uint8_t kEnroute = 1;
constexpr std::uint8_t kDelivered = 2;
constexpr std::uint8_t kExpired = 3;
constexpr std::uint8_t kDeleted = 4;
constexpr std::uint8_t kUndeliverable = 5;
constexpr std::uint8_t kAccepted = 6;
constexpr std::uint8_t kUnknown = 7;
constexpr std::uint8_t kRejected = 8;
}  // namespace message_state

// The body has the layout of submit_sm (section 4.6.1); the optional
// parameters a receipt may carry are kept apart.
struct DeliverSm : ShortMessageFields {
    std::optional<std::string> receiptedMessageId;
    std::optional<std::uint8_t> messageState;
    bool operator==(const DeliverSm&) const = default;

    bool isDeliveryReceipt() const {
        return (esmClass & esm_class::kMessageTypeMask) == esm_class::kDeliveryReceipt;
    }
};

std::vector<std::uint8_t> encodeBody(const DeliverSm& deliver);
DeliverSm decodeDeliverSm(std::span<const std::uint8_t> body);
// deliver_sm_resp carries only an unused, empty message_id.
std::vector<std::uint8_t> deliverSmRespBody();

}  // namespace sendrik::smpp
