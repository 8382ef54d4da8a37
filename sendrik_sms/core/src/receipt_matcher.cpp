#include "sendrik/receipt_matcher.h"

#include <algorithm>
#include <charconv>

namespace sendrik {
namespace {

constexpr std::size_t kSubscriberDigits = 8;

std::optional<std::uint64_t> NumberIn(const std::string& text, int base) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // The whole text must be a number that fits 64 bits. "1F" is 31 in base 16 but nothing in base
    // 10, where parsing stops at the F.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <class Key>
const std::vector<std::int32_t>* Lookup(
    const std::unordered_map<Key, std::vector<std::int32_t>>& ids, const std::optional<Key>& key) {
    if (!key) return nullptr;
    const auto found = ids.find(*key);
    return found == ids.end() ? nullptr : &found->second;
}

template <class Map, class Key>
void EraseEntry(Map& map, const Key& key, std::int32_t entry) {
    const auto found = map.find(key);
    if (found == map.end()) return;
    std::erase(found->second, entry);
    if (found->second.empty()) map.erase(found);
}

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

}  // namespace

bool SameHandset(std::string_view receiptHandset, std::string_view entryNumber) {
    const std::string receipt = DigitsOf(receiptHandset);
    if (receipt.empty()) return true;
    const std::string entry = DigitsOf(entryNumber);
    if (receipt.size() < kSubscriberDigits || entry.size() < kSubscriberDigits) {
        return receipt == entry;
    }
    return std::equal(receipt.end() - kSubscriberDigits, receipt.end(),
                      entry.end() - kSubscriberDigits);
}

void ReceiptMatcher::Add(Ids& ids, const std::string& messageId, std::int32_t entry) {
    ids.exact[messageId].push_back(entry);
    if (const auto value = NumberIn(messageId, 16)) ids.asHex[*value].push_back(entry);
    if (const auto value = NumberIn(messageId, 10)) ids.asDecimal[*value].push_back(entry);
}

// Only this entry's keys go: "10" and "010" have one decimal value.
void ReceiptMatcher::Remove(Ids& ids, const std::string& messageId, std::int32_t entry) {
    EraseEntry(ids.exact, messageId, entry);
    if (const auto value = NumberIn(messageId, 16)) EraseEntry(ids.asHex, *value, entry);
    if (const auto value = NumberIn(messageId, 10)) EraseEntry(ids.asDecimal, *value, entry);
}

// The first of the entries under one id whose number is the receipt's handset.
std::optional<std::int32_t> ReceiptMatcher::Pick(const Entries* entries,
                                                 std::string_view handset) const {
    if (entries == nullptr) return std::nullopt;
    for (const std::int32_t entry : *entries) {
        if (!numberOf_ || SameHandset(handset, numberOf_(entry))) return entry;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ReceiptMatcher::FindIn(const Ids& ids, ReceiptIdForm form,
                                                   const std::string& receiptId,
                                                   std::string_view handset) const {
    switch (form) {
        case ReceiptIdForm::Same:
            return Pick(Lookup(ids.exact, std::optional<std::string>(receiptId)), handset);
        // The receipt's decimal id names a submit answered in hexadecimal,
        // and the other way round.
        case ReceiptIdForm::HexToDecimal:
            return Pick(Lookup(ids.asHex, NumberIn(receiptId, 10)), handset);
        case ReceiptIdForm::DecimalToHex:
            return Pick(Lookup(ids.asDecimal, NumberIn(receiptId, 16)), handset);
        case ReceiptIdForm::Auto:
            break;
    }
    return std::nullopt;
}

ReceiptIdForm ReceiptMatcher::FormInUse() const {
    return form_ == ReceiptIdForm::Auto && learned_ ? *learned_ : form_;
}

std::optional<ReceiptMatchResult> ReceiptMatcher::Find(const Ids& ids, const std::string& receiptId,
                                                       std::string_view handset) const {
    const ReceiptIdForm form = FormInUse();
    if (form != ReceiptIdForm::Auto) {
        const auto entry = FindIn(ids, form, receiptId, handset);
        if (!entry) return std::nullopt;
        return ReceiptMatchResult{ReceiptMatch::Matched, *entry, form};
    }
    if (const auto entry = FindIn(ids, ReceiptIdForm::Same, receiptId, handset)) {
        return ReceiptMatchResult{ReceiptMatch::Matched, *entry, ReceiptIdForm::Same};
    }
    const auto decimal = FindIn(ids, ReceiptIdForm::HexToDecimal, receiptId, handset);
    const auto hex = FindIn(ids, ReceiptIdForm::DecimalToHex, receiptId, handset);
    if (decimal && hex && *decimal != *hex) return std::nullopt;
    if (decimal)
        return ReceiptMatchResult{ReceiptMatch::Matched, *decimal, ReceiptIdForm::HexToDecimal};
    if (hex) return ReceiptMatchResult{ReceiptMatch::Matched, *hex, ReceiptIdForm::DecimalToHex};
    return std::nullopt;
}

void ReceiptMatcher::Expect(const std::string& messageId, std::int32_t entry) {
    if (idOfEntry_.contains(entry)) return;
    Add(waiting_, messageId, entry);
    idOfEntry_[entry] = messageId;
    ++outstanding_;
}

void ReceiptMatcher::AlreadyReceipted(const std::string& messageId, std::int32_t entry) {
    Add(receipted_, messageId, entry);
}

ReceiptMatchResult ReceiptMatcher::Match(const std::string& receiptId, std::string_view handset) {
    const ReceiptMatchResult result = Peek(receiptId, handset);
    Settle(receiptId, result);
    return result;
}

ReceiptMatchResult ReceiptMatcher::Peek(const std::string& receiptId,
                                        std::string_view handset) const {
    // An id in the very form the SMSC answered with names its own message, receipted or not: read
    // in the other form, a repeated receipt could otherwise pass for another message's.
    if (FormInUse() == ReceiptIdForm::Auto) {
        if (const auto entry = FindIn(waiting_, ReceiptIdForm::Same, receiptId, handset)) {
            return {ReceiptMatch::Matched, *entry, ReceiptIdForm::Same};
        }
        if (const auto entry = FindIn(receipted_, ReceiptIdForm::Same, receiptId, handset)) {
            return {ReceiptMatch::Duplicate, *entry};
        }
    }
    if (const auto found = Find(waiting_, receiptId, handset)) return *found;
    if (const auto found = Find(receipted_, receiptId, handset)) {
        return {ReceiptMatch::Duplicate, found->Entry};
    }
    const bool seen = unmatchedSeen_.contains(receiptId);
    return {seen ? ReceiptMatch::UnmatchedAgain : ReceiptMatch::Unmatched, -1};
}

void ReceiptMatcher::Settle(const std::string& receiptId, const ReceiptMatchResult& result) {
    if (result.Match == ReceiptMatch::Unmatched) {
        unmatchedSeen_.insert(receiptId);
        return;
    }
    if (result.Match != ReceiptMatch::Matched) return;
    const auto submitted = idOfEntry_.find(result.Entry);
    if (submitted == idOfEntry_.end()) return;
    if (form_ == ReceiptIdForm::Auto && !learned_) learned_ = result.ReadAs;
    Remove(waiting_, submitted->second, result.Entry);
    Add(receipted_, submitted->second, result.Entry);
    idOfEntry_.erase(submitted);
    --outstanding_;
}

}  // namespace sendrik
