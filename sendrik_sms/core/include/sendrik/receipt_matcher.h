#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    // How the id was read, when Matched.
    ReceiptIdForm ReadAs = ReceiptIdForm::Same;
};

// Whether a receipt's handset (its source_addr, the message's destination)
// is the entry's number: the same digits, or, as an SMSC may write a number
// in international form (8210… for 010…), the same last 8 digits. A receipt
// that names no handset fits every entry.
bool SameHandset(std::string_view receiptHandset, std::string_view entryNumber);

// Matches receipts to the list entries whose submits the SMSC accepted, by
// message id and handset: an SMSC that restarts its counter gives two
// messages one id, which their handsets tell apart, and a receipt of another
// list sent on the same account names another handset. Under Auto the id form
// of the first receipt matched is kept for the rest of the run, so that
// another list's ids are never read in the other form. Lookups are hashed: a
// receipt costs the same with one message outstanding or half a million.
class ReceiptMatcher {
  public:
    // The number an entry's message went to; none: handsets are not checked.
    using NumberOfEntry = std::function<std::string_view(std::int32_t)>;

    explicit ReceiptMatcher(ReceiptIdForm form, NumberOfEntry numberOf = {})
        : form_(form), numberOf_(std::move(numberOf)) {}

    // A submit the SMSC accepted under this id waits for its receipt.
    void Expect(const std::string& messageId, std::int32_t entry);
    // A message whose receipt was written before (an earlier run's).
    void AlreadyReceipted(const std::string& messageId, std::int32_t entry);
    // Peek and then Settle.
    ReceiptMatchResult Match(const std::string& receiptId, std::string_view handset = {});
    // What the id names, changing nothing: a caller that must first write
    // the receipt down settles it only once that has worked.
    ReceiptMatchResult Peek(const std::string& receiptId, std::string_view handset = {}) const;
    void Settle(const std::string& receiptId, const ReceiptMatchResult& result);
    std::size_t Outstanding() const { return outstanding_; }

  private:
    using Entries = std::vector<std::int32_t>;
    struct Ids {
        std::unordered_map<std::string, Entries> exact;
        // The ids that read as numbers, by their value read either way.
        std::unordered_map<std::uint64_t, Entries> asHex;
        std::unordered_map<std::uint64_t, Entries> asDecimal;
    };

    static void Add(Ids& ids, const std::string& messageId, std::int32_t entry);
    static void Remove(Ids& ids, const std::string& messageId, std::int32_t entry);
    std::optional<std::int32_t> Pick(const Entries* entries, std::string_view handset) const;
    std::optional<std::int32_t> FindIn(const Ids& ids, ReceiptIdForm form,
                                       const std::string& receiptId,
                                       std::string_view handset) const;
    std::optional<ReceiptMatchResult> Find(const Ids& ids, const std::string& receiptId,
                                           std::string_view handset) const;
    ReceiptIdForm FormInUse() const;

    ReceiptIdForm form_;
    NumberOfEntry numberOf_;
    // Under Auto, the form the first match was read in.
    std::optional<ReceiptIdForm> learned_;
    Ids waiting_;
    Ids receipted_;
    std::unordered_map<std::int32_t, std::string> idOfEntry_;
    std::unordered_set<std::string> unmatchedSeen_;
    std::size_t outstanding_ = 0;
};

}  // namespace sendrik
