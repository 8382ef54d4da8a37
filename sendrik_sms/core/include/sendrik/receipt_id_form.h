#pragma once

#include <optional>
#include <string_view>

namespace sendrik {

// How the message ids in an SMSC's receipts relate to those in its
// submit_sm_resp. Many SMSCs answer a submit with a hexadecimal id and name
// the same message in decimal in its receipt, or the other way round.
enum class ReceiptIdForm {
    // Not known: a receipt id that an outstanding message has as it is
    // matches that message; otherwise it matches when exactly one
    // outstanding message fits it in one of the two forms below. The id as it
    // is wins because most SMSCs keep one form, and in a long list a decimal
    // id is often also another message's hexadecimal one.
    Auto,
    Same,
    // The submit answer's id is hexadecimal, the receipt's the same number in
    // decimal.
    HexToDecimal,
    DecimalToHex,
};

// "auto", "same", "hex-to-decimal", "decimal-to-hex"; nothing for any other
// text. Inline, as the gateway reads the setting without the core.
inline std::optional<ReceiptIdForm> ReceiptIdFormNamed(std::string_view name) {
    if (name == "auto") return ReceiptIdForm::Auto;
    if (name == "same") return ReceiptIdForm::Same;
    if (name == "hex-to-decimal") return ReceiptIdForm::HexToDecimal;
    if (name == "decimal-to-hex") return ReceiptIdForm::DecimalToHex;
    return std::nullopt;
}

}  // namespace sendrik
