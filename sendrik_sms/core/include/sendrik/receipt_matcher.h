#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "sendrik/receipt_id_form.h"

namespace sendrik {

// What a receipt's id came to.
enum class ReceiptMatch {
    // It names an outstanding message, which is outstanding no longer.
    Matched,
    // It names a message whose receipt came before: nothing new to write.
    Duplicate,
    // It names no message of this list; said once per id.
    Unmatched,
    UnmatchedAgain,
};

struct ReceiptMatchResult {
    ReceiptMatch Match = ReceiptMatch::Unmatched;
    std::int32_t Entry = -1;  // the list entry, when Matched or Duplicate
};

// Matches receipts to the list entries whose submits the SMSC accepted, by
// message id. Lookups are hashed: a receipt costs the same with one message
// outstanding or half a million.
class TReceiptMatcher {
  public:
    explicit TReceiptMatcher(ReceiptIdForm form) : form_(form) {}

    // A submit the SMSC accepted under this id waits for its receipt.
    void Expect(const std::string& messageId, std::int32_t entry);
    // A message whose receipt was written before (an earlier run's).
    void AlreadyReceipted(const std::string& messageId, std::int32_t entry);
    // Peek and then Settle.
    ReceiptMatchResult Match(const std::string& receiptId);
    // What the id names, changing nothing: a caller that must first write
    // the receipt down settles it only once that has worked.
    ReceiptMatchResult Peek(const std::string& receiptId) const;
    void Settle(const std::string& receiptId, const ReceiptMatchResult& result);
    std::size_t Outstanding() const { return outstanding_; }

  private:
    struct Ids {
        std::unordered_map<std::string, std::int32_t> exact;
        // The ids that read as numbers, by their value read either way.
        std::unordered_map<std::uint64_t, std::int32_t> asHex;
        std::unordered_map<std::uint64_t, std::int32_t> asDecimal;
    };

    static void Add(Ids& ids, const std::string& messageId, std::int32_t entry);
    static void Remove(Ids& ids, const std::string& messageId, std::int32_t entry);
    static std::optional<std::int32_t> FindExact(const Ids& ids, const std::string& receiptId);
    std::optional<std::int32_t> Find(const Ids& ids, const std::string& receiptId) const;

    ReceiptIdForm form_;
    Ids waiting_;
    Ids receipted_;
    std::unordered_map<std::int32_t, std::string> idOfEntry_;
    std::unordered_set<std::string> unmatchedSeen_;
    std::size_t outstanding_ = 0;
};

}  // namespace sendrik
