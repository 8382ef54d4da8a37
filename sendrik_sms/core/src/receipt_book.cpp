#include "receipt_book.h"

namespace sendrik {

ReceiptBook::ReceiptBook(const LogPlan& logs, const SmsTable& table, ReceiptIdForm form)
    : table_(table),
      matcher_(form, [&table](std::int32_t entry) { return table.Entry(entry).Digits2; }),
      log_(logs) {}

std::optional<std::int32_t> ReceiptBook::Expect(const std::string& messageId, std::int32_t index) {
    matcher_.Expect(messageId, index);
    for (auto early = early_.begin(); early != early_.end(); ++early) {
        const ReceiptMatchResult found = matcher_.Peek(early->MessageId, early->Handset);
        if (found.Match != ReceiptMatch::Matched || found.Entry != index) continue;
        WriteMatched(index, *early);
        --counts_.Unmatched;
        matcher_.Settle(early->MessageId, found);
        early_.erase(early);
        return index;
    }
    return std::nullopt;
}

void ReceiptBook::AlreadyReceipted(const std::string& messageId, std::int32_t index) {
    matcher_.AlreadyReceipted(messageId, index);
}

ReceiptTaken ReceiptBook::Take(const DeliveryReceipt& receipt) {
    if (!IsFinalState(receipt.State)) return {};
    // A receipt whose line could not be written stays untaken, so that the
    // SMSC's redelivery of it is written then.
    const ReceiptMatchResult found = matcher_.Peek(receipt.MessageId, receipt.Handset);
    if (found.Match == ReceiptMatch::Matched) {
        WriteMatched(found.Entry, receipt);
    } else if (found.Match == ReceiptMatch::Unmatched) {
        log_.Unmatched(receipt);
        ++counts_.Unmatched;
        KeepEarly(receipt);
    }
    matcher_.Settle(receipt.MessageId, found);
    if (found.Match == ReceiptMatch::Matched) return {found.Entry, false};
    const bool stranger =
        found.Match == ReceiptMatch::Unmatched || found.Match == ReceiptMatch::UnmatchedAgain;
    return {std::nullopt, stranger};
}

void ReceiptBook::WriteMatched(std::int32_t index, const DeliveryReceipt& receipt) {
    const TSMSCounter entry = table_.Entry(index);
    log_.Matched(index + 1, entry.Field1, entry.Digits2, receipt);
    ++(receipt.State == "DELIVRD" ? counts_.Delivered : counts_.NotDelivered);
}

void ReceiptBook::KeepEarly(const DeliveryReceipt& receipt) {
    if (early_.size() == kEarlyKept) early_.pop_front();
    early_.push_back(receipt);
}

DeliveryCounts ReceiptBook::Counts() const {
    DeliveryCounts counts = counts_;
    counts.Outstanding = static_cast<std::int64_t>(matcher_.Outstanding());
    return counts;
}

}  // namespace sendrik
