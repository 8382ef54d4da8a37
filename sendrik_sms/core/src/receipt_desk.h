#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "receipt_book.h"
#include "sendrik/run_journal.h"
#include "sendrik/sms_gateway.h"

namespace sendrik {

// The sender's end of delivery receipts, in a send run or a later
// collection: each receipt is matched to the list and written to the
// delivery log, and a matched one is recorded in the journal, both before
// the gateway acknowledges it; a later collection then neither misses it nor
// writes it twice. Deliveries that are no receipt are only counted.
class ReceiptDesk : public IReceiptSink {
  public:
    ReceiptDesk(const LogPlan& logs, const SmsTable& table, ReceiptIdForm form,
                RunJournal& journal);

    // The accepted messages a journal recorded (an earlier part of the run),
    // and which of them have their receipt already.
    void ExpectRecorded(const std::unordered_map<std::int32_t, std::string>& messageIds,
                        const std::unordered_set<std::int32_t>& receipted);
    // The submit of entry `index` (0-based) was accepted under this id.
    void Expect(const std::string& messageId, std::int32_t index);

    bool TakeReceipt(const DeliveryReceipt& receipt) override;
    void TakeOtherMessage() override { ++others_; }

    DeliveryCounts Counts() const;

  private:
    ReceiptBook book_;
    RunJournal& journal_;
    std::int64_t others_ = 0;
};

}  // namespace sendrik
