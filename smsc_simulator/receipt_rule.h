#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace smsc {

// The final state a receipt reports, in the receipt text's name, as the
// message_state parameter's value, and with the err: code beside it.
struct FinalState {
    std::string_view name;
    std::uint8_t messageState;
    std::string_view error;
    bool operator==(const FinalState&) const = default;
};

// The simulator's rule, by the destination's last digit, so that a test list
// chooses its outcomes: 1 UNDELIV, 2 EXPIRED, 3 REJECTD, 4 DELETED,
// 5 UNKNOWN, any other DELIVRD.
FinalState finalStateFor(std::string_view destination);

// A message id as the submit_sm_resp gives it (lower-case hexadecimal) and
// in decimal, the other form some SMSCs use in their receipts.
std::string hexMessageId(std::uint64_t number);
std::string decimalMessageId(std::uint64_t number);

struct ReceiptFacts {
    std::string messageId;
    FinalState state;
    std::chrono::system_clock::time_point submitted;
    std::chrono::system_clock::time_point done;
    std::string text;  // of the message, as decoded
};

// The receipt text of SMPP 3.4 Appendix B: "id:… sub:001 dlvrd:… submit
// date:YYMMDDhhmm done date:YYMMDDhhmm stat:… err:… text:…", the dates in
// local time, text: the message's first 20 characters with anything outside
// printable ASCII as '.', since the receipt is sent in the default alphabet.
std::string receiptText(const ReceiptFacts& facts);

}  // namespace smsc
