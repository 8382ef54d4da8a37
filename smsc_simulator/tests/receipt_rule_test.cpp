/*
 * Checks the pure functions behind a receipt: the final state chosen from the destination, the
 * message id in both notations, and the receipt text. The text tests take their state from
 * finalStateFor(), so a change to the digit rule shows there as well.
 */
#include "receipt_rule.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using smsc::FinalState;
using smsc::finalStateFor;

struct StateCase {
    const char* name;
    const char* destination;
    FinalState expected;
};

class FinalStateRule : public testing::TestWithParam<StateCase> {};

TEST_P(FinalStateRule, follows_the_last_digit_of_the_destination) {
    EXPECT_EQ(finalStateFor(GetParam().destination), GetParam().expected);
}

// Last digits 1 to 5 each give their own failure, and anything else counts as delivered. In
// "support1x" only the final x is looked at, not the 1 before it.
INSTANTIATE_TEST_SUITE_P(
    Destinations, FinalStateRule,
    testing::Values(StateCase{"ends_in_0", "01012345670", {"DELIVRD", 2, "000"}},
                    StateCase{"ends_in_1", "01012345671", {"UNDELIV", 5, "001"}},
                    StateCase{"ends_in_2", "01012345672", {"EXPIRED", 3, "002"}},
                    StateCase{"ends_in_3", "01012345673", {"REJECTD", 8, "003"}},
                    StateCase{"ends_in_4", "01012345674", {"DELETED", 4, "004"}},
                    StateCase{"ends_in_5", "01012345675", {"UNKNOWN", 7, "005"}},
                    StateCase{"ends_in_9", "01012345679", {"DELIVRD", 2, "000"}},
                    StateCase{"ends_in_a_letter", "support1x", {"DELIVRD", 2, "000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageIdForms, hexadecimal_and_decimal_differ_from_ten_on) {
    EXPECT_EQ(smsc::hexMessageId(9), "9");
    EXPECT_EQ(smsc::hexMessageId(10), "a");
    EXPECT_EQ(smsc::hexMessageId(0x1F3B), "1f3b");
    EXPECT_EQ(smsc::decimalMessageId(0x1F3B), "7995");
}

// Receipt dates are in local time, so building the inputs from local fields makes the expected
// text hold in any time zone.
std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour,
                                                int minute) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0; tm_isdst at -1 lets mktime find out
    // whether summer time applies.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(ReceiptText, has_every_field_of_the_usual_form) {
    const smsc::ReceiptFacts facts{"1f3b", finalStateFor("0101234567"),
                                   localTime(2026, 12, 16, 9, 5), localTime(2026, 12, 16, 9, 7),
                                   "Meeting at 10, room 4 upstairs"};
    // The dates read as year, month, day, hour and minute with two digits each. The text is cut
    // after 20 characters, so the space after "room" remains.
    EXPECT_EQ(smsc::receiptText(facts),
              "id:1f3b sub:001 dlvrd:001 submit date:2612160905 done date:2612160907 "
              "stat:DELIVRD err:000 text:Meeting at 10, room ");
}

TEST(ReceiptText, shows_a_failure_undelivered_and_other_letters_as_dots) {
    const auto when = localTime(2027, 1, 2, 23, 59);
    const smsc::ReceiptFacts facts{"42", finalStateFor("0101234563"), when, when, "안녕 OK\t"};
    // Each Korean letter becomes one dot, not one per UTF-8 byte, and so does the tab.
    EXPECT_EQ(smsc::receiptText(facts),
              "id:42 sub:001 dlvrd:000 submit date:2701022359 done date:2701022359 "
              "stat:REJECTD err:003 text:.. OK.");
}

}  // namespace
