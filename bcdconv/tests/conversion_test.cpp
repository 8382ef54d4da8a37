#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bcdconv/bcdconv.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Guard bytes after the stated destination size catch any write past it.
constexpr unsigned char kGuard = 0xEE;
constexpr size_t kGuardBytes = 8;

Bytes pack(const std::string& source, int32_t count, size_t stated_size)
{
    Bytes out(stated_size + kGuardBytes, kGuard);
    EXPECT_EQ(ascii_to_bcd(out.data(), source.data(), count), 0);
    for (size_t i = stated_size; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kGuard) << "write past the destination at " << i;
    }
    out.resize(stated_size);
    return out;
}

std::string unpack(const Bytes& source, int32_t odd_flag, int32_t count, size_t stated_size)
{
    std::string out(stated_size + kGuardBytes, static_cast<char>(kGuard));
    EXPECT_EQ(bcd_to_ascii(out.data(), source.data(), odd_flag, count), 0);
    for (size_t i = stated_size; i < out.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(out[i]), kGuard) << "write past the destination at " << i;
    }
    out.resize(stated_size);
    return out;
}

size_t packed_size(int32_t count) { return count % 2 == 0 ? count / 2 + 1 : (count - 1) / 2 + 2; }

struct PackCase {
    const char* name;
    std::string source;
    int32_t count;
    Bytes expected;
};

class AsciiToBcd : public testing::TestWithParam<PackCase> {};

TEST_P(AsciiToBcd, packs_as_documented)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(pack(c.source, c.count, packed_size(c.count)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AsciiToBcd,
    testing::Values(
        PackCase{"even", "1234", 4, {0x12, 0x34, 0x00}},
        PackCase{"odd_last_kept_plain", "12345", 5, {0x12, 0x34, '5', 0x00}},
        PackCase{"zero_pair_becomes_marker", "0012", 4, {0x3A, 0x12, 0x00}},
        PackCase{"upper_hex", "ABCDEF", 6, {0xAB, 0xCD, 0xEF, 0x00}},
        PackCase{"lower_hex", "abcdef", 6, {0xAB, 0xCD, 0xEF, 0x00}},
        PackCase{"reads_only_count", "1230", 3, {0x12, '3', 0x00}},
        PackCase{"single", "7", 1, {'7', 0x00}},
        PackCase{"empty", "", 0, {0x00}},
        PackCase{"colon_three_packs_to_marker", ":3", 2, {0x33, 0x00}},
        PackCase{"odd_letter_stays_letter", "1A", 1, {'1', 0x00}},
        PackCase{"paired_letter_is_ten", "A1", 2, {0xA1, 0x00}},
        PackCase{"odd_final_letter", "12A", 3, {0x12, 'A', 0x00}},
        PackCase{"space_and_g_are_zero", " G", 2, {0x3A, 0x00}},
        PackCase{"nul_does_not_shorten", std::string("1\0" "23", 4), 4, {0x10, 0x23, 0x00}},
        PackCase{"high_bytes", "\xFF\x80", 2, {0x89, 0x00}}),
    [](const testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

struct UnpackCase {
    const char* name;
    Bytes source;
    int32_t odd_flag;
    int32_t count;
    std::string expected;
};

class BcdToAscii : public testing::TestWithParam<UnpackCase> {};

TEST_P(BcdToAscii, unpacks_as_documented)
{
    const UnpackCase& c = GetParam();
    EXPECT_EQ(unpack(c.source, c.odd_flag, c.count, c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BcdToAscii,
    testing::Values(
        UnpackCase{"even", {0x12, 0x34}, 0, 2, std::string("1234\0", 5)},
        UnpackCase{"odd", {0x12, 0x34, 0x35}, 1, 3, std::string("12345\0", 6)},
        UnpackCase{"marker_is_zero_pair", {0x3A, 0x12}, 0, 2, std::string("0012\0", 5)},
        UnpackCase{"nul_byte_is_zero_pair", {0x00, 0x12}, 0, 2, std::string("0012\0", 5)},
        UnpackCase{"letters_never_come_back", {0xAB, 0xCD}, 0, 2, std::string(":;<=\0", 5)},
        UnpackCase{"nine_fifteen", {0x9F}, 0, 1, std::string("9?\0", 3)},
        UnpackCase{"empty", {0x00}, 0, 0, std::string("\0", 1)},
        UnpackCase{"odd_single_copied", {'A'}, 1, 1, std::string("A\0", 2)},
        UnpackCase{"odd_flag_any_nonzero", {0x12, 'x'}, -5, 2, std::string("12x\0", 4)}),
    [](const testing::TestParamInfo<UnpackCase>& info) { return std::string(info.param.name); });

TEST(BcdRoundTrip, every_digit_string_up_to_65_comes_back)
{
    std::string digits;
    for (int32_t n = 0; n <= 65; ++n) {
        const Bytes packed = pack(digits, n, packed_size(n));
        const int32_t odd = n % 2;
        const std::string back = unpack(packed, odd, n / 2 + odd, static_cast<size_t>(n) + 1);
        EXPECT_EQ(back, digits + '\0') << "n=" << n;
        digits += static_cast<char>('0' + (n * 7) % 10);
    }
}

TEST(BcdOutOfRange, writes_nothing_outside_the_stated_destination)
{
    EXPECT_EQ(pack("1234", -1, 0), Bytes{});
    EXPECT_EQ(unpack({0x12}, 0, -3, 0), "");
    EXPECT_EQ(unpack({0x12}, 1, 0, 0), "");
    EXPECT_EQ(unpack({0x12}, 1, -1, 0), "");
}

TEST(BcdOutOfRange, packs_long_sources_in_full)
{
    const std::string source(131, '9');
    Bytes expected(65, 0x99);
    expected.push_back('9');
    expected.push_back(0x00);
    EXPECT_EQ(pack(source, 131, packed_size(131)), expected);
}

}  // namespace
