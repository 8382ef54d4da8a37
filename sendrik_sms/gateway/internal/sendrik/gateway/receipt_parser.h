#pragma once

#include <string_view>

#include "sendrik/delivery_receipt.h"
#include "sendrik/gateway/smpp_deliver_sm.h"

namespace sendrik::gateway {

// The fields of a receipt text in the form SMPP 3.4 Appendix B suggests,
// "id:… sub:… dlvrd:… submit date:… done date:… stat:… err:… text:…", in any
// order and any letter case of the keys; a missing field stays empty. A value
// runs to the next key, so only text: may hold blanks of its own.
DeliveryReceipt parseReceiptText(std::string_view text);

// The receipt a deliver_sm with the receipt bit carries: the id and the
// state from the receipted_message_id and message_state parameters when it
// has them, the rest (and what they lack) from its text.
DeliveryReceipt receiptOf(const smpp::DeliverSm& deliver);

}  // namespace sendrik::gateway
