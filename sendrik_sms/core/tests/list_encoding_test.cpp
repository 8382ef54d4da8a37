// The list's encodings: the UTF-16 decoder over pieces split anywhere, the
// setting, and the lines brought into the system code page.
#include "sendrik/list_encoding.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "sendrik/code_page.h"
#include "sendrik/text_conversion.h"
#include "sendrik/utf16_decoder.h"

namespace sendrik {
namespace {

// "가😀\n" in UTF-16LE: a character of the basic plane, a surrogate pair and a
// line end.
const std::string Utf16Le("\x00\xAC\x3D\xD8\x00\xDE\x0A\x00", 8);

TEST(Utf16Decoder, decodes_the_same_however_the_bytes_are_split) {
    for (std::size_t cut = 0; cut <= Utf16Le.size(); ++cut) {
        Utf16Decoder decoder(false);
        std::string out;
        decoder.Decode(std::string_view(Utf16Le).substr(0, cut), out);
        decoder.Decode(std::string_view(Utf16Le).substr(cut), out);
        EXPECT_FALSE(decoder.Finish(out));
        EXPECT_EQ(out, "가\xF0\x9F\x98\x80\n") << "cut at " << cut;
    }
}

TEST(Utf16Decoder, big_endian_and_damage) {
    Utf16Decoder big(true);
    std::string out;
    big.Decode(std::string("\xAC\x00\x00\x41", 4), out);
    EXPECT_FALSE(big.Finish(out));
    EXPECT_EQ(out, "가A");

    Utf16Decoder damaged(false);
    out.clear();
    damaged.Decode(std::string("\x3D\xD8\x41\x00\x3D\xD8\x42", 7), out);
    EXPECT_TRUE(damaged.Finish(out)) << "the stray last byte";
    EXPECT_EQ(out,
              "\xED\xA0\xBD"
              "A\xED\xA0\xBD")
        << "unpaired surrogates stay as their own bytes";
    EXPECT_FALSE(IsWellFormed(CodePage::Utf8, out)) << "so the list reader refuses them";
}

TEST(ParseListEncoding, takes_the_names_people_write_and_refuses_others) {
    EXPECT_EQ(ParseListEncoding(" AUTO "), ListEncoding::Auto);
    EXPECT_EQ(ParseListEncoding("utf8"), ListEncoding::Utf8);
    EXPECT_EQ(ParseListEncoding("UTF-8"), ListEncoding::Utf8);
    EXPECT_EQ(ParseListEncoding("EUC-KR"), ListEncoding::Cp949);
    EXPECT_EQ(ParseListEncoding("cp949"), ListEncoding::Cp949);
    EXPECT_THROW(ParseListEncoding("latin1"), ListRefusedError);
}

struct LineCase {
    const char* name;
    const char* list;
    const char* system;
    std::string line;
    std::string expected;  // empty: refused
};

class ListLineDecoderTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListLineDecoderTest, brings_the_line_into_the_system_code_page_or_refuses_it) {
    const LineCase& c = GetParam();
    ListLineDecoder decoder({c.list}, c.system);
    if (c.expected.empty()) {
        EXPECT_THROW(decoder.ToSystem(c.line), ListRefusedError);
    } else {
        EXPECT_EQ(decoder.ToSystem(c.line), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineDecoderTest,
    ::testing::Values(LineCase{"utf8_in_utf8", "UTF-8", "UTF-8", "a,가", "a,가"},
                      LineCase{"cp949_into_utf8", "CP949", "UTF-8", "a,\xB0\xA1", "a,가"},
                      LineCase{"utf8_into_cp949", "UTF-8", "CP949", "a,가", "a,\xB0\xA1"},
                      LineCase{"cp949_in_cp949", "CP949", "CP949", "a,\xB0\xA1", "a,\xB0\xA1"},
                      LineCase{"invalid_utf8", "UTF-8", "UTF-8", "a,\xB0\xA1", ""},
                      LineCase{"cp949_cut_lead", "CP949", "UTF-8", "a,\xB0", ""},
                      LineCase{"emoji_into_cp949", "UTF-8", "CP949", "a,\xF0\x9F\x98\x80", ""},
                      LineCase{"hangul_into_latin1", "UTF-8", "ISO-8859-1", "a,가", ""}),
    CaseName());

// The reader keeps the first 64 KiB of a longer line; a cut inside its last
// character is no damage of the list.
TEST(ListLineDecoder, a_line_cut_at_the_kept_length_inside_a_character_is_taken) {
    const std::size_t kept = ListFileReader::kKeptLineBytes;
    const std::string utf8 = "a,b,c," + std::string(kept - 11, 'x') + "가\xEA\xB0";
    ASSERT_EQ(utf8.size(), kept);
    ListLineDecoder decoder({"UTF-8"}, "CP949");
    EXPECT_EQ(decoder.ToSystem(utf8), "a,b,c," + std::string(kept - 11, 'x') + "\xB0\xA1");
    const std::string cp949 = "a,b,c," + std::string(kept - 7, 'x') + "\xB0";
    ListLineDecoder same({"CP949"}, "CP949");
    EXPECT_EQ(same.ToSystem(cp949), cp949.substr(0, kept - 1));
    EXPECT_THROW(ListLineDecoder({"UTF-8"}, "UTF-8").ToSystem("a,\xEA\xB0,b"), ListRefusedError)
        << "a cut character inside a short line is damage";
}

// Windows's code page 949 has a character at 0x80 (U+0080); glibc's has none there.
#ifdef _WIN32
constexpr const char* kCp949ByteX80 = "\xC2\x80";
#else
constexpr const char* kCp949ByteX80 = "\xEF\xBF\xBD";
#endif

TEST(ConvertReplacing, marks_what_cannot_be_converted_and_drops_a_cut_end) {
    EXPECT_EQ(ConvertReplacing("a\x80"
                               "b",
                               "CP949", "UTF-8"),
              std::string("a") + kCp949ByteX80 + "b");
    EXPECT_EQ(ConvertReplacing("a\xEA\xB0", "UTF-8", "CP949"), "a");
    EXPECT_EQ(ConvertReplacing("a\xB0", "CP949", "UTF-8"), "a");
    EXPECT_EQ(ConvertExactly("a\xB0", "CP949", "UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace sendrik
