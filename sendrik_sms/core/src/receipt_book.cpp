#include "receipt_book.h"

namespace sendrik {

TReceiptBook::TReceiptBook(const RunState& state, const SmsTable& table, ReceiptIdForm form)
    : table_(table), matcher_(form), log_(state) {}

void TReceiptBook::Expect(const std::string& messageId, std::int32_t index) {
    matcher_.Expect(messageId, index);
}

void TReceiptBook::AlreadyReceipted(const std::string& messageId, std::int32_t index) {
    matcher_.AlreadyReceipted(messageId, index);
}

std::optional<std::int32_t> TReceiptBook::Take(const TDeliveryReceipt& receipt) {
    if (!IsFinalState(receipt.State)) return std::nullopt;
    // A receipt whose line could not be written stays untaken, so that the
    // SMSC's redelivery of it is written then.
    const ReceiptMatchResult found = matcher_.Peek(receipt.MessageId);
    if (found.Match == ReceiptMatch::Matched) {
        const TSMSCounter entry = table_.Entry(found.Entry);
        log_.Matched(found.Entry + 1, entry.Field1, entry.Digits2, receipt);
        ++(receipt.State == "DELIVRD" ? counts_.Delivered : counts_.NotDelivered);
    } else if (found.Match == ReceiptMatch::Unmatched) {
        log_.Unmatched(receipt);
        ++counts_.Unmatched;
    }
    matcher_.Settle(receipt.MessageId, found);
    if (found.Match != ReceiptMatch::Matched) return std::nullopt;
    return found.Entry;
}

TDeliveryCounts TReceiptBook::Counts() const {
    TDeliveryCounts counts = counts_;
    counts.Outstanding = static_cast<std::int64_t>(matcher_.Outstanding());
    return counts;
}

}  // namespace sendrik
