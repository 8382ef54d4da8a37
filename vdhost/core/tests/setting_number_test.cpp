/*
 * Checks how the text of a setting becomes a number: a table pairs texts with the value expected,
 * or with nothing where the text is refused. The accepted form is a decimal number with an
 * optional sign, point and outer blanks, rounded to a whole number that must fit into 16 bits with
 * sign.
 */
#include "vdhost/setting_number.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

// An empty value means that the text must be refused.
struct NumberCase {
    const char* name;
    std::string text;
    std::optional<int> value;
};

class SettingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SettingNumberTest, reads_the_text) {
    EXPECT_EQ(settingNumber(GetParam().text), GetParam().value);
}

// Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the
// half and gives 3. The range is checked after rounding: 32767.5 would become 32768 and is
// refused. A million digits must be refused too and not overflow on the way. Blanks may stand
// around the number but not inside it or after the sign, and a tab is no blank. The NUL row needs
// the length given, or the string would end before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingNumberTest,
    ::testing::Values(
        NumberCase{"zero_padded", "0050", 50}, NumberCase{"blanks_around", " 7 ", 7},
        NumberCase{"plus_sign", "+3", 3}, NumberCase{"minus_sign", "-1", -1},
        NumberCase{"half_to_even_down", "2.5", 2}, NumberCase{"half_to_even_up", "3.5", 4},
        NumberCase{"above_half", "2.51", 3}, NumberCase{"below_half", "2.49", 2},
        NumberCase{"leading_point_half", ".5", 0}, NumberCase{"trailing_point", "5.", 5},
        NumberCase{"negative_half", "-2.5", -2}, NumberCase{"int16_max", "32767", 32767},
        NumberCase{"int16_min", "-32768", -32768}, NumberCase{"above_int16", "32768", std::nullopt},
        NumberCase{"below_int16", "-32769", std::nullopt},
        NumberCase{"rounds_past_int16", "32767.5", std::nullopt},
        NumberCase{"million_digits", std::string(1000000, '9'), std::nullopt},
        NumberCase{"letters", "AB", std::nullopt}, NumberCase{"empty", "", std::nullopt},
        NumberCase{"blanks_only", "  ", std::nullopt}, NumberCase{"point_only", ".", std::nullopt},
        NumberCase{"sign_only", "-", std::nullopt},
        NumberCase{"blank_after_sign", "- 1", std::nullopt},
        NumberCase{"blank_inside", "1 2", std::nullopt},
        NumberCase{"exponent", "1e2", std::nullopt},
        NumberCase{"two_points", "1.2.3", std::nullopt}, NumberCase{"tab", "\t5", std::nullopt},
        NumberCase{"nul", std::string("5\0", 2), std::nullopt}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
