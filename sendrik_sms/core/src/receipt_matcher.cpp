/*
 * Matches receipt ids to list entries even when the SMSC writes an id in decimal in one place and
 * hexadecimal in the other. Each id is indexed by its exact text and by its value in both bases,
 * in one set for waiting entries and another for receipted ones. Peek only looks; Settle then
 * moves a matched entry from the first set to the second, so a repeat is recognised as a
 * duplicate.
 */
#include "sendrik/receipt_matcher.h"

#include <charconv>

namespace sendrik {
namespace {

std::optional<std::uint64_t> NumberIn(const std::string& text, int base) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // The whole text must be a number that fits 64 bits. "1F" is 31 in base 16 but nothing in base
    // 10, where parsing stops at the F.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<std::int32_t> Lookup(const std::unordered_map<std::uint64_t, std::int32_t>& ids,
                                   std::optional<std::uint64_t> value) {
    if (!value) return std::nullopt;
    const auto found = ids.find(*value);
    if (found == ids.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// The id "10" is filed under its text, under 16 as hexadecimal and under 10 as decimal. A later
// entry with the same key replaces the earlier one.
void TReceiptMatcher::Add(Ids& ids, const std::string& messageId, std::int32_t entry) {
    ids.exact[messageId] = entry;
    if (const auto value = NumberIn(messageId, 16)) ids.asHex[*value] = entry;
    if (const auto value = NumberIn(messageId, 10)) ids.asDecimal[*value] = entry;
}

// Only this entry's keys go: "10" and "010" have one decimal value.
void TReceiptMatcher::Remove(Ids& ids, const std::string& messageId, std::int32_t entry) {
    const auto erase = [entry](auto& map, const auto& key) {
        const auto found = map.find(key);
        if (found != map.end() && found->second == entry) map.erase(found);
    };
    erase(ids.exact, messageId);
    if (const auto value = NumberIn(messageId, 16)) erase(ids.asHex, *value);
    if (const auto value = NumberIn(messageId, 10)) erase(ids.asDecimal, *value);
}

std::optional<std::int32_t> TReceiptMatcher::FindExact(const Ids& ids,
                                                       const std::string& receiptId) {
    const auto found = ids.exact.find(receiptId);
    if (found == ids.exact.end()) return std::nullopt;
    return found->second;
}

std::optional<std::int32_t> TReceiptMatcher::Find(const Ids& ids,
                                                  const std::string& receiptId) const {
    const auto exact = [&] { return FindExact(ids, receiptId); };
    // The receipt's decimal id names a submit answered in hexadecimal, and
    // the other way round.
    const auto fromDecimal = [&] { return Lookup(ids.asHex, NumberIn(receiptId, 10)); };
    const auto fromHex = [&] { return Lookup(ids.asDecimal, NumberIn(receiptId, 16)); };
    switch (form_) {
        case ReceiptIdForm::Same:
            return exact();
        case ReceiptIdForm::HexToDecimal:
            return fromDecimal();
        case ReceiptIdForm::DecimalToHex:
            return fromHex();
        case ReceiptIdForm::Auto:
            break;
    }
    if (const auto found = exact()) return found;
    const auto decimal = fromDecimal();
    const auto hex = fromHex();
    // With "1F" submitted for entry 4, receipt "31" finds it as decimal 31. If "49" was also
    // submitted, for entry 7, the same receipt read as hexadecimal gives 49, so the two readings
    // disagree and neither is chosen.
    if (decimal && hex && *decimal != *hex) return std::nullopt;
    return decimal ? decimal : hex;
}

void TReceiptMatcher::Expect(const std::string& messageId, std::int32_t entry) {
    // The first id of an entry stands; a second call would otherwise count the entry as
    // outstanding twice.
    if (idOfEntry_.contains(entry)) return;
    Add(waiting_, messageId, entry);
    idOfEntry_[entry] = messageId;
    ++outstanding_;
}

// Such an entry never enters idOfEntry_ and so is not outstanding; its id serves only to recognise
// repeats.
void TReceiptMatcher::AlreadyReceipted(const std::string& messageId, std::int32_t entry) {
    Add(receipted_, messageId, entry);
}

// For callers with nothing to do between the two steps. One that must store the receipt first
// calls Peek and Settle itself.
ReceiptMatchResult TReceiptMatcher::Match(const std::string& receiptId) {
    const ReceiptMatchResult result = Peek(receiptId);
    Settle(receiptId, result);
    return result;
}

ReceiptMatchResult TReceiptMatcher::Peek(const std::string& receiptId) const {
    // An id in the very form the SMSC answered with names its own message, receipted or not: read
    // in the other form, a repeated receipt could otherwise pass for another message's.
    if (form_ == ReceiptIdForm::Auto) {
        if (const auto entry = FindExact(waiting_, receiptId))
            return {ReceiptMatch::Matched, *entry};
        if (const auto entry = FindExact(receipted_, receiptId)) {
            return {ReceiptMatch::Duplicate, *entry};
        }
    }
    // Waiting entries come before receipted ones and before ids seen unmatched, so an id once
    // unmatched can still match after its submit is known.
    if (const auto entry = Find(waiting_, receiptId)) return {ReceiptMatch::Matched, *entry};
    if (const auto entry = Find(receipted_, receiptId)) return {ReceiptMatch::Duplicate, *entry};
    const bool seen = unmatchedSeen_.contains(receiptId);
    return {seen ? ReceiptMatch::UnmatchedAgain : ReceiptMatch::Unmatched, -1};
}

// Expects the result Peek gave for this same id. Duplicates and repeated unmatched ids change
// nothing.
void TReceiptMatcher::Settle(const std::string& receiptId, const ReceiptMatchResult& result) {
    if (result.Match == ReceiptMatch::Unmatched) {
        unmatchedSeen_.insert(receiptId);
        return;
    }
    if (result.Match != ReceiptMatch::Matched) return;
    const auto submitted = idOfEntry_.find(result.Entry);
    // An entry already settled is gone from the map, so outstanding_ is not lowered twice.
    if (submitted == idOfEntry_.end()) return;
    // Uses the submitted id, not the receipt's, because the sets are keyed by the submitted form.
    Remove(waiting_, submitted->second, result.Entry);
    Add(receipted_, submitted->second, result.Entry);
    // Must follow the two calls above, which still read the id through this iterator.
    idOfEntry_.erase(submitted);
    --outstanding_;
}

}  // namespace sendrik
