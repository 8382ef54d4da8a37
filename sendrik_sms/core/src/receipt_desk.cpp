#include "receipt_desk.h"

namespace sendrik {

ReceiptDesk::ReceiptDesk(const LogPlan& logs, const SmsTable& table, ReceiptIdForm form,
                         RunJournal& journal)
    : book_(logs, table, form), journal_(journal) {}

void ReceiptDesk::ExpectRecorded(const std::unordered_map<std::int32_t, std::string>& messageIds,
                                 const std::unordered_set<std::int32_t>& receipted) {
    for (const auto& [index, messageId] : messageIds) {
        if (receipted.contains(index)) {
            book_.AlreadyReceipted(messageId, index);
        } else {
            book_.Expect(messageId, index);
        }
    }
}

void ReceiptDesk::Expect(const std::string& messageId, std::int32_t index) {
    if (const auto entry = book_.Expect(messageId, index)) {
        journal_.Receipted(*entry);
        journal_.Flush();
    }
}

bool ReceiptDesk::TakeReceipt(const DeliveryReceipt& receipt) {
    const ReceiptTaken taken = book_.Take(receipt);
    if (taken.Entry) {
        journal_.Receipted(*taken.Entry);
        journal_.Flush();
    }
    return !taken.LeftForOwner;
}

DeliveryCounts ReceiptDesk::Counts() const {
    DeliveryCounts counts = book_.Counts();
    counts.Others = others_;
    return counts;
}

}  // namespace sendrik
