#include "sendrik/gateway/message_coding.h"

#include <gtest/gtest.h>

namespace {

using namespace sendrik::gateway;
using Bytes = std::vector<std::uint8_t>;

struct CodingCase {
    const char* name;
    std::string text;  // as the system code page holds it: UTF-8 in the C locale
    TextCoding coding;
    EncodedText expected;
};

class EncodeMessage : public testing::TestWithParam<CodingCase> {};

TEST_P(EncodeMessage, picks_the_coding_and_octets) {
    EXPECT_EQ(encodeMessage(GetParam().text, GetParam().coding), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeMessage,
    testing::Values(
        CodingCase{
            "ascii_in_default_alphabet", "Hi 1", TextCoding::Ucs2, {0, {'H', 'i', ' ', '1'}}},
        CodingCase{
            "ascii_stays_default_with_korean_setting", "ok", TextCoding::Ksc5601, {0, {'o', 'k'}}},
        CodingCase{
            "hangul_as_ucs2_big_endian", "가A", TextCoding::Ucs2, {8, {0xAC, 0x00, 0x00, 0x41}}},
        CodingCase{
            "hangul_as_ks_c_5601", "한글", TextCoding::Ksc5601, {0x0E, {0xC7, 0xD1, 0xB1, 0xDB}}},
        // 똠 is outside KS X 1001's 2350 syllables but inside code page 949.
        CodingCase{"syllable_beyond_ks_x_1001", "똠", TextCoding::Ksc5601, {0x0E, {0x8C, 0x63}}},
        CodingCase{"no_korean_code_falls_back_to_ucs2",
                   "€😀",
                   TextCoding::Ksc5601,
                   {8, {0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}}},
        CodingCase{"empty", "", TextCoding::Ucs2, {0, {}}},
        // The 80-byte field may cut the last character: it is dropped.
        CodingCase{"cut_last_character", "가\xEA\xB0", TextCoding::Ucs2, {8, {0xAC, 0x00}}},
        CodingCase{"cut_after_lead_byte", "가\xEA", TextCoding::Ucs2, {8, {0xAC, 0x00}}},
        CodingCase{"stray_continuation_is_replaced",
                   "가\x80z",
                   TextCoding::Ucs2,
                   {8, {0xAC, 0x00, 0xFF, 0xFD, 0x00, 0x7A}}},
        CodingCase{"invalid_byte_keeps_the_ascii_after_it",
                   "\xEA\x41",
                   TextCoding::Ucs2,
                   {8, {0xFF, 0xFD, 0x00, 0x41}}},
        CodingCase{"cut_korean_text_in_ks_c_5601",
                   "한\xEA\xB8",
                   TextCoding::Ksc5601,
                   {0x0E, {0xC7, 0xD1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// 140 octets are 1120 bits, which is 160 characters of 7 bits.
TEST(MessageCoding, one_short_message_holds_160_default_characters_or_140_octets) {
    EXPECT_EQ(shortMessageCapacity(0), 160u);
    EXPECT_EQ(shortMessageCapacity(8), 140u);
    EXPECT_EQ(shortMessageCapacity(0x0E), 140u);
}

TEST(MessageCoding, decodes_what_it_encodes) {
    for (TextCoding coding : {TextCoding::Ucs2, TextCoding::Ksc5601}) {
        EncodedText encoded = encodeMessage("[알림] 배송 시작 ABC", coding);
        EXPECT_EQ(decodeMessage(encoded.dataCoding, encoded.octets), "[알림] 배송 시작 ABC");
    }
    EXPECT_EQ(decodeMessage(3, Bytes{'c', 0xE9}), "cé");
    EXPECT_EQ(decodeMessage(8, Bytes{0xAC, 0x00, 0x41}), "가");  // odd last octet dropped
}

}  // namespace
