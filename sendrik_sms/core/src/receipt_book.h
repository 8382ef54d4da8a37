#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "delivery_log.h"
#include "sendrik/delivery_receipt.h"
#include "sendrik/log_plan.h"
#include "sendrik/receipt_matcher.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// Where the receipts of a list stand.
struct DeliveryCounts {
    std::int64_t Delivered = 0;
    // Every other final state: undeliverable, expired, rejected, deleted,
    // unknown.
    std::int64_t NotDelivered = 0;
    std::int64_t Outstanding = 0;
    std::int64_t Unmatched = 0;
    // Messages delivered that were no receipt (replies from handsets).
    std::int64_t Others = 0;
};

// What Take made of a receipt.
struct ReceiptTaken {
    // The entry (0-based) whose final outcome it told first.
    std::optional<std::int32_t> Entry;
    // A final receipt of no message of this list: not to be acknowledged,
    // so that the SMSC delivers it again to the list that sent it.
    bool LeftForOwner = false;
};

// Takes the receipts of a list's accepted messages: each final receipt that
// tells something new is written to the delivery log before Take returns,
// so that the caller may then acknowledge it to the SMSC and the SMSC
// redelivers whatever was not kept. A receipt names its message by id and
// handset (see ReceiptMatcher). A duplicate writes nothing; an id of no
// message of the list is written once, as unmatched, and left for its owner;
// an intermediate state (ENROUTE, ACCEPTD) writes nothing and leaves its
// message outstanding.
// On two connections a receipt can overtake its submit's answer: it is
// written as unmatched when it comes, and again, matched, when the answer
// names its message; it then counts once, as matched.
class ReceiptBook {
  public:
    ReceiptBook(const LogPlan& logs, const SmsTable& table, ReceiptIdForm form);

    // The accepted submit of entry `index` (0-based) under this id. Returns
    // the entry when a receipt that came before the answer told its outcome
    // (written before Expect returns; throws as a log write does).
    std::optional<std::int32_t> Expect(const std::string& messageId, std::int32_t index);
    // A receipt for it was written by an earlier run.
    void AlreadyReceipted(const std::string& messageId, std::int32_t index);
    // Throws as a log write does; the receipt then counts as not taken.
    ReceiptTaken Take(const DeliveryReceipt& receipt);
    DeliveryCounts Counts() const;

  private:
    // The most unmatched receipts kept for an answer still to come: a race
    // with the answers spans no more than the submit window.
    static constexpr std::size_t kEarlyKept = 128;

    void WriteMatched(std::int32_t entry, const DeliveryReceipt& receipt);
    void KeepEarly(const DeliveryReceipt& receipt);

    const SmsTable& table_;
    ReceiptMatcher matcher_;
    DeliveryLog log_;
    DeliveryCounts counts_;
    std::deque<DeliveryReceipt> early_;
};

}  // namespace sendrik
