/*
 * Checks the rules of the box number entry without a window. boxNumKey decides by character code
 * what a key press does, boxCountOf turns the finished text into a count from 1 to 16 or none, and
 * leadingDigitsValue reads the digits at the start of a text.
 */
#include "dialogs/frm_unyo_set_box_num.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct KeyCase {
    const char* name;
    int code;
    BoxNumKey action;
};

class BoxNumKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BoxNumKeyTest, filters_by_character_code) {
    EXPECT_EQ(boxNumKey(GetParam().code), GetParam().action);
}

// Codes 13 and 27 store and leave, digits and backspace pass, and the other codes are swallowed.
// Ctrl+V arrives as control code 22, and a fullwidth 1 is no digit here.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxNumKeyTest,
    ::testing::Values(
        KeyCase{"digit_0", '0', BoxNumKey::pass}, KeyCase{"digit_9", '9', BoxNumKey::pass},
        KeyCase{"backspace", 8, BoxNumKey::pass}, KeyCase{"enter", 13, BoxNumKey::store},
        KeyCase{"escape", 27, BoxNumKey::leave}, KeyCase{"letter", 'a', BoxNumKey::swallow},
        KeyCase{"minus_sign", '-', BoxNumKey::swallow},
        KeyCase{"plus_sign", '+', BoxNumKey::swallow},
        KeyCase{"decimal_point", '.', BoxNumKey::swallow},
        KeyCase{"blank", ' ', BoxNumKey::swallow}, KeyCase{"tab", 9, BoxNumKey::swallow},
        KeyCase{"ctrl_v", 22, BoxNumKey::swallow},
        KeyCase{"fullwidth_digit_one", 0xFF11, BoxNumKey::swallow}),
    testing::rowName);

struct FieldCase {
    const char* name;
    std::string_view text;
    std::optional<std::int16_t> boxCount;
};

class BoxCountTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BoxCountTest, takes_one_to_sixteen) {
    EXPECT_EQ(boxCountOf(GetParam().text), GetParam().boxCount);
}

// Reading stops at the first character that is no digit, so "3x" gives 3 and "x3" none. The run of
// twenty nines exceeds 64 bits and must be refused, not wrap into the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxCountTest,
    ::testing::Values(
        FieldCase{"one", "1", 1}, FieldCase{"five", "5", 5}, FieldCase{"leading_zero", "07", 7},
        FieldCase{"sixteen", "16", 16}, FieldCase{"zero", "0", std::nullopt},
        FieldCase{"double_zero", "00", std::nullopt}, FieldCase{"empty", "", std::nullopt},
        FieldCase{"seventeen", "17", std::nullopt}, FieldCase{"ninety_nine", "99", std::nullopt},
        FieldCase{"digits_before_a_letter", "3x", 3}, FieldCase{"letter_first", "x3", std::nullopt},
        FieldCase{"long_run_of_digits", "99999999999999999999", std::nullopt}),
    testing::rowName);

TEST(BoxNumEntry, leading_digits_value) {
    EXPECT_EQ(leadingDigitsValue(""), 0);
    EXPECT_EQ(leadingDigitsValue("12a4"), 12);
    // Leading blanks are not skipped, so no digit is found.
    EXPECT_EQ(leadingDigitsValue(" 5"), 0);
}

}  // namespace
}  // namespace vdhost
