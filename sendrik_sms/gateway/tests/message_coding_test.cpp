/*
 * Checks which data coding and octets a text gets, how much one short message holds in each
 * coding, and that decoding gives the text back as UTF-8. The data coding is 0 for the default
 * alphabet, 8 for UCS-2 and 0x0E for the Korean code.
 */
#include "sendrik/gateway/message_coding.h"

#include <gtest/gtest.h>

namespace {

using namespace sendrik::gateway;
using Bytes = std::vector<std::uint8_t>;

struct CodingCase {
    const char* name;
    std::u16string text;
    TextCoding coding;
    EncodedText expected;
};

class EncodeMessage : public testing::TestWithParam<CodingCase> {};

TEST_P(EncodeMessage, picks_the_coding_and_octets) {
    EXPECT_EQ(encodeMessage(GetParam().text, GetParam().coding), GetParam().expected);
}

// The setting matters only once a text leaves the default alphabet. In the fallback case the euro
// sign becomes 20 AC and the emoji, U+1F600, the surrogate pair D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeMessage,
    testing::Values(
        CodingCase{
            "ascii_in_default_alphabet", u"Hi 1", TextCoding::Ucs2, {0, {'H', 'i', ' ', '1'}}},
        CodingCase{
            "ascii_stays_default_with_korean_setting", u"ok", TextCoding::Ksc5601, {0, {'o', 'k'}}},
        CodingCase{
            "hangul_as_ucs2_big_endian", u"가A", TextCoding::Ucs2, {8, {0xAC, 0x00, 0x00, 0x41}}},
        CodingCase{
            "hangul_as_ks_c_5601", u"한글", TextCoding::Ksc5601, {0x0E, {0xC7, 0xD1, 0xB1, 0xDB}}},
        // 똠 is outside KS X 1001's 2350 syllables but inside code page 949.
        CodingCase{"syllable_beyond_ks_x_1001", u"똠", TextCoding::Ksc5601, {0x0E, {0x8C, 0x63}}},
        CodingCase{"no_korean_code_falls_back_to_ucs2",
                   u"€😀",
                   TextCoding::Ksc5601,
                   {8, {0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}}},
        CodingCase{"empty", u"", TextCoding::Ucs2, {0, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// 140 octets are 1120 bits, which is 160 characters of 7 bits.
TEST(MessageCoding, one_short_message_holds_160_default_characters_or_140_octets) {
    EXPECT_EQ(shortMessageCapacity(0), 160u);
    EXPECT_EQ(shortMessageCapacity(8), 140u);
    EXPECT_EQ(shortMessageCapacity(0x0E), 140u);
}

TEST(MessageCoding, decodes_what_it_encodes) {
    for (TextCoding coding : {TextCoding::Ucs2, TextCoding::Ksc5601}) {
        EncodedText encoded = encodeMessage(u"[알림] 배송 시작 ABC", coding);
        EXPECT_EQ(decodeMessage(encoded.dataCoding, encoded.octets), "[알림] 배송 시작 ABC");
    }
    // Data coding 3 is Latin-1, where the single octet E9 is é.
    EXPECT_EQ(decodeMessage(3, Bytes{'c', 0xE9}), "cé");
    EXPECT_EQ(decodeMessage(8, Bytes{0xAC, 0x00, 0x41}), "가");  // odd last octet dropped
}

}  // namespace
