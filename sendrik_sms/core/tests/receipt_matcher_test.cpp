#include "sendrik/receipt_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_names.h"

namespace sendrik {
namespace {

using Submits = std::vector<std::pair<std::string, std::int32_t>>;

// One row: the ids registered with their entries, the receipt id that comes in, and the verdict
// expected under the given form. The entry is -1 when nothing matches.
struct MatchCase {
    const char* name;
    ReceiptIdForm form;
    Submits accepted;
    std::string receiptId;
    ReceiptMatch match;
    std::int32_t entry;
};

class ReceiptMatcherTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ReceiptMatcherTest, finds_the_entry_the_receipt_names) {
    const MatchCase& row = GetParam();
    ReceiptMatcher matcher(row.form);
    for (const auto& [id, entry] : row.accepted) matcher.Expect(id, entry);
    const ReceiptMatchResult result = matcher.Match(row.receiptId);
    EXPECT_EQ(result.Match, row.match);
    EXPECT_EQ(result.Entry, row.entry);
    const std::size_t left = row.accepted.size() - (row.match == ReceiptMatch::Matched ? 1 : 0);
    EXPECT_EQ(matcher.Outstanding(), left);
}

constexpr auto kAuto = ReceiptIdForm::Auto;
constexpr auto kSame = ReceiptIdForm::Same;
constexpr auto kHexToDecimal = ReceiptIdForm::HexToDecimal;
constexpr auto kDecimalToHex = ReceiptIdForm::DecimalToHex;
constexpr auto kMatched = ReceiptMatch::Matched;
constexpr auto kUnmatched = ReceiptMatch::Unmatched;

// In auto the id as written is tried before any conversion: receipt 10 goes to message 10,
// although 0x10 is 16 and that message waits too. If only conversions fit, they must point to one
// message. Receipt 16 is 0x10 when taken as decimal and 22 when taken as hexadecimal, so with both
// 10 and 22 waiting it stays unmatched. Hexadecimal letters match in either case, as 3E8A does for
// 0x3e8a, which is 16010.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReceiptMatcherTest,
    ::testing::Values(
        MatchCase{"same_id", kSame, {{"a1b2", 0}, {"c3d4", 1}}, "c3d4", kMatched, 1},
        MatchCase{"same_does_not_convert", kSame, {{"ff", 0}}, "255", kUnmatched, -1},
        MatchCase{
            "hex_answer_decimal_receipt", kHexToDecimal, {{"1F", 0}, {"20", 1}}, "32", kMatched, 1},
        MatchCase{
            "hex_answer_with_leading_zeros", kHexToDecimal, {{"0000001f", 4}}, "31", kMatched, 4},
        MatchCase{"hex_to_decimal_takes_no_hex_receipt",
                  kHexToDecimal,
                  {{"1f", 0}},
                  "1f",
                  kUnmatched,
                  -1},
        MatchCase{"decimal_answer_hex_receipt", kDecimalToHex, {{"255", 2}}, "FF", kMatched, 2},
        MatchCase{"auto_same_form", kAuto, {{"msg-7", 3}}, "msg-7", kMatched, 3},
        MatchCase{"auto_decimal_receipt_of_hex_answer", kAuto, {{"3e8a", 0}}, "16010", kMatched, 0},
        MatchCase{"auto_hex_receipt_of_decimal_answer", kAuto, {{"16010", 5}}, "3E8A", kMatched, 5},
        MatchCase{"auto_prefers_the_id_as_it_is", kAuto, {{"16", 0}, {"10", 1}}, "10", kMatched, 1},
        MatchCase{"auto_two_other_forms_fit_two_messages",
                  kAuto,
                  {{"10", 0}, {"22", 1}},
                  "16",
                  kUnmatched,
                  -1},
        MatchCase{"unknown_id", kAuto, {{"1", 0}}, "999999", kUnmatched, -1},
        MatchCase{"number_beyond_64_bits",
                  kAuto,
                  {{"1", 0}},
                  "123456789012345678901234567890",
                  kUnmatched,
                  -1}),
    CaseName());

TEST(ReceiptMatcher, second_receipt_for_a_message_is_a_duplicate) {
    ReceiptMatcher matcher(ReceiptIdForm::HexToDecimal);
    matcher.Expect("a", 7);
    EXPECT_EQ(matcher.Match("10").Match, ReceiptMatch::Matched);
    const ReceiptMatchResult again = matcher.Match("10");
    EXPECT_EQ(again.Match, ReceiptMatch::Duplicate);
    EXPECT_EQ(again.Entry, 7);
    EXPECT_EQ(matcher.Outstanding(), 0u);
}

// Message 0x24 is receipted; message 36 still waits. With auto, the repeated "24" is message
// 0x24's receipt again, not message 36's read in hexadecimal.
TEST(ReceiptMatcher, repeated_receipt_in_auto_is_not_another_message_read_in_the_other_form) {
    ReceiptMatcher matcher(ReceiptIdForm::Auto);
    matcher.Expect("24", 1);
    matcher.Expect("36", 2);
    EXPECT_EQ(matcher.Match("24").Entry, 1);
    const ReceiptMatchResult again = matcher.Match("24");
    EXPECT_EQ(again.Match, ReceiptMatch::Duplicate);
    EXPECT_EQ(again.Entry, 1);
    EXPECT_EQ(matcher.Outstanding(), 1u);
    EXPECT_EQ(matcher.Match("36").Entry, 2);
}

TEST(ReceiptMatcher, unknown_id_is_unmatched_once) {
    ReceiptMatcher matcher(ReceiptIdForm::Same);
    EXPECT_EQ(matcher.Match("x").Match, ReceiptMatch::Unmatched);
    EXPECT_EQ(matcher.Match("x").Match, ReceiptMatch::UnmatchedAgain);
    EXPECT_EQ(matcher.Match("y").Match, ReceiptMatch::Unmatched);
}

TEST(ReceiptMatcher, receipt_written_by_an_earlier_run_is_a_duplicate) {
    ReceiptMatcher matcher(ReceiptIdForm::Same);
    matcher.AlreadyReceipted("42", 3);
    matcher.Expect("43", 4);
    EXPECT_EQ(matcher.Match("42").Match, ReceiptMatch::Duplicate);
    EXPECT_EQ(matcher.Outstanding(), 1u);
}

// "10" and "010" share a decimal value; matching one keeps the other findable.
TEST(ReceiptMatcher, matching_one_id_leaves_another_of_the_same_value) {
    ReceiptMatcher matcher(ReceiptIdForm::HexToDecimal);
    matcher.Expect("10", 0);
    matcher.Expect("010", 1);
    const ReceiptMatchResult first = matcher.Match("16");
    ASSERT_EQ(first.Match, ReceiptMatch::Matched);
    EXPECT_EQ(matcher.Outstanding(), 1u);
}

// The numbers the entries' messages went to, by entry.
ReceiptMatcher::NumberOfEntry Numbers(std::vector<std::string> numbers) {
    return [numbers = std::move(numbers)](std::int32_t entry) -> std::string_view {
        return numbers[static_cast<std::size_t>(entry)];
    };
}

TEST(SameHandset, compares_the_number_or_its_last_eight_digits) {
    EXPECT_TRUE(SameHandset("01012345678", "01012345678"));
    EXPECT_TRUE(SameHandset("821012345678", "01012345678")) << "international form";
    EXPECT_TRUE(SameHandset("", "01012345678")) << "a receipt that names no handset";
    EXPECT_FALSE(SameHandset("01012345679", "01012345678"));
    EXPECT_FALSE(SameHandset("5678", "01012345678"));
}

// An SMSC that restarted its counter gave two messages one id: each receipt
// goes to the entry of its handset, and neither is dropped as a repeat.
TEST(ReceiptMatcher, one_id_of_two_messages_is_told_apart_by_the_handset) {
    ReceiptMatcher matcher(ReceiptIdForm::Same, Numbers({"0101", "01011112222", "01033334444"}));
    matcher.Expect("7", 1);
    matcher.Expect("7", 2);
    EXPECT_EQ(matcher.Match("7", "01033334444").Entry, 2);
    const ReceiptMatchResult first = matcher.Match("7", "01011112222");
    EXPECT_EQ(first.Match, ReceiptMatch::Matched);
    EXPECT_EQ(first.Entry, 1);
    EXPECT_EQ(matcher.Match("7", "01011112222").Match, ReceiptMatch::Duplicate);
    EXPECT_EQ(matcher.Outstanding(), 0u);
}

TEST(ReceiptMatcher, receipt_of_another_handset_is_not_the_entrys) {
    ReceiptMatcher matcher(ReceiptIdForm::Same, Numbers({"01011112222"}));
    matcher.Expect("7", 0);
    EXPECT_EQ(matcher.Match("7", "01099990000").Match, ReceiptMatch::Unmatched);
    EXPECT_EQ(matcher.Outstanding(), 1u);
}

// Another list on the same account got hexadecimal ids too; its late
// receipt "15" is 0x15 = 21, which this list's id "21" would give read as
// decimal. Once this run's own receipts showed that ids come back as they
// were given, the stranger's is not read in the other form.
TEST(ReceiptMatcher, auto_keeps_the_form_its_own_receipts_showed) {
    ReceiptMatcher matcher(ReceiptIdForm::Auto);
    matcher.Expect("20", 0);
    matcher.Expect("21", 1);
    EXPECT_EQ(matcher.Match("20").Entry, 0);
    EXPECT_EQ(matcher.Match("15").Match, ReceiptMatch::Unmatched);
    EXPECT_EQ(matcher.Match("21").Entry, 1);

    ReceiptMatcher converting(ReceiptIdForm::Auto);
    converting.Expect("1f", 0);
    converting.Expect("32", 1);
    EXPECT_EQ(converting.Match("31").Entry, 0) << "decimal receipt of a hexadecimal id";
    EXPECT_EQ(converting.Match("32").Match, ReceiptMatch::Unmatched)
        << "read as it is no more: 32 is 0x20 now";
    EXPECT_EQ(converting.Match("50").Entry, 1);
}

struct NameCase {
    const char* name;
    const char* text;
    std::optional<ReceiptIdForm> form;
};

class ReceiptIdFormNamedTest : public ::testing::TestWithParam<NameCase> {};

// The text must fit exactly, in lower case and with hyphens; anything else gives nullopt rather
// than a default form.
TEST_P(ReceiptIdFormNamedTest, reads_the_setting) {
    EXPECT_EQ(ReceiptIdFormNamed(GetParam().text), GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReceiptIdFormNamedTest,
    ::testing::Values(NameCase{"auto", "auto", kAuto}, NameCase{"same", "same", kSame},
                      NameCase{"hex_to_decimal", "hex-to-decimal", kHexToDecimal},
                      NameCase{"decimal_to_hex", "decimal-to-hex", kDecimalToHex},
                      NameCase{"upper_case", "AUTO", std::nullopt},
                      NameCase{"underscores", "hex_to_decimal", std::nullopt}),
    CaseName());

}  // namespace
}  // namespace sendrik
