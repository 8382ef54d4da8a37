/*
 * Decides a message's final state from its destination and renders message ids and receipt text
 * from plain values, with no state kept between calls.
 */
#include "receipt_rule.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace smsc {
namespace {

constexpr FinalState kDelivered{"DELIVRD", 2, "000"};
// The position is the digit minus one: '3' selects index 2, REJECTD. Reordering the entries
// changes which digit gives which state.
constexpr std::array<FinalState, 5> kFailures = {
    FinalState{"UNDELIV", 5, "001"}, FinalState{"EXPIRED", 3, "002"},
    FinalState{"REJECTD", 8, "003"}, FinalState{"DELETED", 4, "004"},
    FinalState{"UNKNOWN", 7, "005"}};
constexpr std::size_t kReceiptTextChars = 20;

std::string dateOf(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[16];
    std::strftime(date, sizeof date, "%y%m%d%H%M", &local);
    return date;
}

// UTF-8 sequences count as one character each, shown as one '.'.
std::string asciiStart(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && shown.size() < kReceiptTextChars; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continues the character already shown
        // The two octets C3 A9 give a single '.': C3 is shown as one and A9 is skipped above, so
        // it uses up none of the 20 places.
        shown.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    return shown;
}

}  // namespace

FinalState finalStateFor(std::string_view destination) {
    // An empty destination counts as ending in 0 and is delivered; back() must not be called on
    // it.
    const char last = destination.empty() ? '0' : destination.back();
    if (last >= '1' && last <= '5') return kFailures[static_cast<std::size_t>(last - '1')];
    return kDelivered;
}

std::string hexMessageId(std::uint64_t number) {
    // A 64-bit number needs at most 16 hexadecimal digits and the final zero. Number 26 becomes
    // 1a.
    char id[24];
    std::snprintf(id, sizeof id, "%" PRIx64, number);
    return id;
}

std::string decimalMessageId(std::uint64_t number) {
    return std::to_string(number);
}

std::string receiptText(const ReceiptFacts& facts) {
    const bool delivered = facts.state == kDelivered;
    return "id:" + facts.messageId + " sub:001 dlvrd:" + (delivered ? "001" : "000") +
           " submit date:" + dateOf(facts.submitted) + " done date:" + dateOf(facts.done) +
           " stat:" + std::string(facts.state.name) + " err:" + std::string(facts.state.error) +
           " text:" + asciiStart(facts.text);
}

}  // namespace smsc
