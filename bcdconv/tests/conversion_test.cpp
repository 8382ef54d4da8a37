/*
 * Checks both conversions against example tables, round trips, every byte value and out-of-range
 * counts. The calls go through the guarded helpers, which give the function a destination of
 * exactly the stated size followed by guard bytes, so a wrong result and a write past the end both
 * fail. The tables feed parameterized tests, while the other tests build their source and expected
 * bytes themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "bcdconv/bcdconv.h"
#include "guarded_calls.h"
#include "worked_examples.h"

namespace {

using namespace bcdconv_test;

// GoogleTest appends this to the test's name, so an example's name must be unique in its table and
// hold only letters, digits and underscores.
template <typename Example>
std::string example_name(const testing::TestParamInfo<Example>& info) {
    return info.param.name;
}

// Behaviour beyond the worked examples: the letter step, the odd character
// carried plain, and NULs and high bytes inside the source.
const bcd_pack_example kPackEdgeCases[] = {
    {"colon_three_packs_to_marker", ":3", 2, "\x33\x00", 2},
    {"odd_letter_stays_letter", "1A", 1, "\x31\x00", 2},
    {"paired_letter_is_ten", "A1", 2, "\xA1\x00", 2},
    {"odd_final_letter", "12A", 3, "\x12\x41\x00", 3},
    {"space_and_g_are_zero", " G", 2, "\x3A\x00", 2},
    {"nul_does_not_shorten",
     "1\0"
     "23",
     4, "\x10\x23\x00", 3},
    {"high_bytes", "\xFF\x80", 2, "\x89\x00", 2},
};

// The numbers are the odd flag, the source byte count and the expected size with its NUL. With
// flag -5 and count 2, byte 0x12 unpacks to "12" and x is copied plain: three characters and the
// NUL make 4.
const bcd_unpack_example kUnpackEdgeCases[] = {
    {"odd_single_copied", "A", 1, 1, "A", 2},
    {"odd_flag_any_nonzero", "\x12x", -5, 2, "12x", 4},
    {"odd_nul_copied", "\x12\x00", 1, 2, "12\0", 4},
};

class AsciiToBcd : public testing::TestWithParam<bcd_pack_example> {};

TEST_P(AsciiToBcd, packs_as_documented) {
    expect_packs(&ascii_to_bcd, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, AsciiToBcd, testing::ValuesIn(bcd_pack_examples),
                         example_name<bcd_pack_example>);
INSTANTIATE_TEST_SUITE_P(EdgeCases, AsciiToBcd, testing::ValuesIn(kPackEdgeCases),
                         example_name<bcd_pack_example>);

class BcdToAscii : public testing::TestWithParam<bcd_unpack_example> {};

TEST_P(BcdToAscii, unpacks_as_documented) {
    expect_unpacks(&bcd_to_ascii, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, BcdToAscii, testing::ValuesIn(bcd_unpack_examples),
                         example_name<bcd_unpack_example>);
INSTANTIATE_TEST_SUITE_P(EdgeCases, BcdToAscii, testing::ValuesIn(kUnpackEdgeCases),
                         example_name<bcd_unpack_example>);

TEST(BcdRoundTrip, every_digit_string_up_to_65_comes_back) {
    std::string digits;
    for (int32_t n = 0; n <= 65; ++n) {
        const Bytes packed = guarded_pack(&ascii_to_bcd, digits.c_str(), n, packed_size(n));
        const int32_t odd = n % 2;
        // An odd n needs one more byte for its plain character: n = 5 gives two packed pairs and
        // the last digit, so count is 3.
        const int32_t count = n / 2 + odd;
        const Bytes back =
            guarded_unpack(&bcd_to_ascii, packed, odd, count, unpacked_size(odd, count));
        EXPECT_EQ(back, bytes_of(digits.c_str(), digits.size() + 1)) << "n=" << n;
        // Steps of 7 modulo 10 reach all ten digits: 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, then 0 again.
        digits += static_cast<char>('0' + (n * 7) % 10);
    }
}

// Long runs go through the vectorised loops, not only their scalar tails.
TEST(BcdAllValues, every_pair_of_hex_digits_packs_to_its_byte) {
    for (const std::string digits : {"0123456789ABCDEF", "0123456789abcdef"}) {
        std::string source;
        Bytes expected;
        for (int high = 0; high < 16; ++high) {
            for (int low = 0; low < 16; ++low) {
                source += {digits[high], digits[low]};
                const int value = high << 4 | low;
                // The pair 00 becomes the marker 0x3A, which the pair 3A also packs to, so this
                // byte is expected twice.
                expected.push_back(static_cast<unsigned char>(value == 0 ? ':' : value));
            }
        }
        expected.push_back(0x00);
        const auto count = static_cast<int32_t>(source.size());
        EXPECT_EQ(guarded_pack(&ascii_to_bcd, source.c_str(), count, packed_size(count)), expected)
            << digits;
    }
}

TEST(BcdAllValues, every_byte_unpacks_to_its_two_nibbles) {
    Bytes source;
    Bytes expected;
    for (int value = 0; value < 256; ++value) {
        source.push_back(static_cast<unsigned char>(value));
        // The marker unpacks to "00", just as a real zero byte does, and not to "3:".
        const int nibbles = value == ':' ? 0 : value;
        expected.push_back(static_cast<unsigned char>(0x30 | nibbles >> 4));
        expected.push_back(static_cast<unsigned char>(0x30 | (nibbles & 0x0F)));
    }
    expected.push_back(0x00);
    EXPECT_EQ(guarded_unpack(&bcd_to_ascii, source, 0, 256, unpacked_size(0, 256)), expected);
}

TEST(BcdOutOfRange, writes_nothing_outside_the_stated_destination) {
    // With a stated size of 0 the buffer is all guard bytes, so even a lone terminating NUL would
    // fail.
    EXPECT_EQ(guarded_pack(&ascii_to_bcd, "1234", -1, 0), Bytes{});
    EXPECT_EQ(guarded_unpack(&bcd_to_ascii, {0x12}, 0, -3, 0), Bytes{});
    EXPECT_EQ(guarded_unpack(&bcd_to_ascii, {0x12}, 1, 0, 0), Bytes{});
    EXPECT_EQ(guarded_unpack(&bcd_to_ascii, {0x12}, 1, -1, 0), Bytes{});
}

TEST(BcdOutOfRange, packs_long_sources_in_full) {
    // 131 characters make 65 pairs and one odd 9, so 65 + 1 + 1 = 67 bytes with the NUL.
    const std::string source(131, '9');
    Bytes expected(65, 0x99);
    expected.push_back('9');
    expected.push_back(0x00);
    EXPECT_EQ(guarded_pack(&ascii_to_bcd, source.c_str(), 131, packed_size(131)), expected);
}

}  // namespace
