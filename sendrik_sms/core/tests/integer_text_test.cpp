/*
 * Checks that ParseInteger turns a whole text into a signed 32-bit number or nothing, and that
 * PortNumber builds a port from such a text with 2000 as its fallback. One table of named cases
 * drives the parser test. CaseName labels each generated test from the case.
 */
#include "sendrik/integer_text.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "sendrik/command_line.h"

namespace sendrik {
namespace {

struct IntegerCase {
    const char* name;
    std::string text;
    // Empty means the text must be refused, which keeps a refusal apart from a parsed 0.
    std::optional<std::int32_t> expected;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, reads_the_number_or_nothing) {
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().expected);
}

// Hex may fill all 32 bits and wraps, so $FFFFFFFF gives -1, while decimal 2147483648 is refused.
// Blanks are accepted in front of the sign but not after it or at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntegerTest,
    ::testing::Values(
        IntegerCase{"decimal", "2000", 2000}, IntegerCase{"leading_blanks", "   42", 42},
        IntegerCase{"plus", "+7", 7}, IntegerCase{"minus", "-3", -3},
        IntegerCase{"blanks_then_sign", "  -12", -12}, IntegerCase{"dollar_hex", "$1F", 31},
        IntegerCase{"x_hex", "x10", 16}, IntegerCase{"upper_x_hex", "Xff", 255},
        IntegerCase{"zero_x_hex", "0x3", 3}, IntegerCase{"zero_upper_x_hex", "0X3", 3},
        IntegerCase{"negative_hex", "-$10", -16},
        IntegerCase{"hex_full_32_bits_wraps", "$FFFFFFFF", -1},
        IntegerCase{"largest", "2147483647", 2147483647},
        IntegerCase{"lowest", "-2147483648", INT32_MIN},
        IntegerCase{"decimal_overflow", "2147483648", std::nullopt},
        IntegerCase{"hex_overflow", "$100000000", std::nullopt},
        IntegerCase{"letters", "abc", std::nullopt}, IntegerCase{"empty", "", std::nullopt},
        IntegerCase{"sign_only", "-", std::nullopt}, IntegerCase{"prefix_only", "0x", std::nullopt},
        IntegerCase{"trailing_text", "12ab", std::nullopt},
        IntegerCase{"trailing_blank", "12 ", std::nullopt},
        IntegerCase{"blank_after_sign", "- 1", std::nullopt},
        IntegerCase{"decimal_with_hex_digit", "1f", std::nullopt},
        IntegerCase{"leading_zeros", "0000000000000000000005", 5}),
    CaseName());

TEST(PortNumber, falls_back_to_2000_when_no_number) {
    EXPECT_EQ(PortNumber("3000"), 3000);
    // The hex form works for ports too: 0xBB8 is 11*256 + 11*16 + 8 = 3000.
    EXPECT_EQ(PortNumber("$BB8"), 3000);
    EXPECT_EQ(PortNumber("letters"), 2000);
    EXPECT_EQ(PortNumber(""), 2000);
}

}  // namespace
}  // namespace sendrik
