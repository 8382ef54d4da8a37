#include "sendrik/list_line.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "sendrik/sendrik_common.h"

namespace sendrik {
namespace {

using Fields = std::vector<std::string>;

Fields Split(std::string_view line, CodePage codePage = CodePage::Utf8) {
    const ListFields fields = SplitListLine(line, codePage);
    return Fields(fields.Field.begin(), fields.Field.begin() + fields.Count);
}

struct SplitCase {
    const char* name;
    std::string line;
    Fields expected;
};

class SplitListLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListLineTest, yields_the_first_three_fields) {
    EXPECT_EQ(Split(GetParam().line), GetParam().expected);
}

// Empty fields vanish and equals signs go just when they lead a field, so "a=b,c=,d" keeps both of
// its own. Quotes stay in the field and hide commas up to the matching quote of the same kind or
// the end of the line. The lone 0xEA announces a three-byte character, yet the comma behind it
// must still separate. The text with a NUL needs its explicit length of 7, since a plain literal
// would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitListLineTest,
    ::testing::Values(
        SplitCase{"plain",
                  "kim,010-1234-5678,02-555-0101,hello",
                  {"kim", "010-1234-5678", "02-555-0101"}},
        SplitCase{"empty_fields_dropped", "a,,b,c", {"a", "b", "c"}},
        SplitCase{"equals_skipped_before_fields", "==a,=b,c", {"a", "b", "c"}},
        SplitCase{"equals_inside_field_kept", "a=b,c=,d", {"a=b", "c=", "d"}},
        SplitCase{"double_quotes_group_and_stay",
                  "\"Kim, A\",\"010,1\",x",
                  {"\"Kim, A\"", "\"010,1\"", "x"}},
        SplitCase{"single_quotes_group", "'a,b',c,d", {"'a,b'", "c", "d"}},
        SplitCase{"other_quote_inside_is_plain", "\"it's, ok\",b,c", {"\"it's, ok\"", "b", "c"}},
        SplitCase{"quote_inside_field", "ab\"c,d\"e,f,g", {"ab\"c,d\"e", "f", "g"}},
        SplitCase{"unclosed_quote_runs_to_end", "\"a,b,c", {"\"a,b,c"}},
        SplitCase{"blanks_stay", " a , b ,c", {" a ", " b ", "c"}},
        SplitCase{"only_commas", ",,,,", {}}, SplitCase{"empty_line", "", {}},
        SplitCase{"only_equals", "===", {}},
        SplitCase{"cr_ends_a_field", "a\rb,c", {"a", "b", "c"}},
        SplitCase{"nul_is_an_ordinary_byte",
                  std::string("a\0b,c,d", 7),
                  {std::string("a\0b", 3), "c", "d"}},
        SplitCase{"hangul", "홍길동,010,02,안녕", {"홍길동", "010", "02"}},
        SplitCase{"invalid_lead_does_not_swallow_comma", "\xEA,b,c", {"\xEA", "b", "c"}},
        SplitCase{"stops_after_three", "a,b,c,d,e", {"a", "b", "c"}}),
    CaseName());

TEST(SplitListLine, single_byte_code_page_splits_bytes) {
    EXPECT_EQ(Split("\xB0\xA1,b,c", CodePage::SingleByte), (Fields{"\xB0\xA1", "b", "c"}));
}

struct CutCase {
    const char* name;
    std::string line;
    std::string expected;
};

class CutMessageTest : public ::testing::TestWithParam<CutCase> {};

// Stands for the blanks that pad a short message, counted in bytes: a Hangul syllable takes three,
// so two of them need 74 more to reach 80.
std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

TEST_P(CutMessageTest, cuts_the_message_from_the_raw_line) {
    const std::string& line = GetParam().line;
    const ListFields fields = SplitListLine(line, CodePage::Utf8);
    EXPECT_EQ(CutMessage(line, fields.MessageStart(line), CodePage::Utf8).View(),
              GetParam().expected);
}

// A line that ends right after its third field gives 79 blanks, one with a comma behind that field
// gives 80. A character that would cross byte 80 is left out and its room padded: 78 + 3 is 81, so
// two blanks follow the 78 letters. An incomplete sequence has no such protection and is cut byte
// by byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, CutMessageTest,
    ::testing::Values(
        CutCase{"ten_bytes_padded", "a,b,c,0123456789", "0123456789" + Spaces(70)},
        CutCase{"long_cut_to_80", "a,b,c," + std::string(100, 'm'), std::string(80, 'm')},
        CutCase{"three_fields_no_comma", "a,b,c", Spaces(79)},
        CutCase{"three_fields_trailing_comma", "a,b,c,", Spaces(80)},
        CutCase{"commas_and_quotes_in_text_stay", "a,b,c,x,\"y\"", "x,\"y\"" + Spaces(75)},
        CutCase{"empty_field_does_not_move_the_start", "a,,b,c,text", "text" + Spaces(76)},
        CutCase{"equals_do_not_move_the_start", "=a,b,=\"c\",text", "text" + Spaces(76)},
        CutCase{"spreadsheet_number_keeps_hangul_whole", "고객,=\"010-3333-4444\",02,안녕",
                "안녕" + Spaces(74)},
        CutCase{"equals_before_the_message_stay", "a,b,c,=text", "=text" + Spaces(75)},
        CutCase{"hangul_fits", "a,b,c," + std::string(77, 'x') + "가나",
                std::string(77, 'x') + "가"},
        CutCase{"hangul_straddling_byte_80_left_out", "a,b,c," + std::string(78, 'x') + "가",
                std::string(78, 'x') + Spaces(2)},
        CutCase{"invalid_sequence_cut_as_bytes", "a,b,c," + std::string(79, 'x') + "\xEA\xB0,",
                std::string(79, 'x') + "\xEA"}),
    CaseName());

TEST(CutMessage, equals_fixed_width_on_plain_lines) {
    const std::string line = "name,010,02,plain text message";
    const ListFields fields = SplitListLine(line, CodePage::Utf8);
    const auto lengths = fields.Field[0].size() + fields.Field[1].size() + fields.Field[2].size();
    EXPECT_EQ(CutMessage(line, fields.MessageStart(line), CodePage::Utf8).View(),
              FixedWidth(line, static_cast<std::int64_t>(lengths) + 4, 80));
}

TEST(CutMessage, single_byte_code_page_cuts_at_byte_80) {
    // The message starts at offset 6, counted from 0. After 78 letters two bytes are left, and a
    // single-byte code page fills them with the first two of the three bytes of the syllable.
    const std::string line = "a,b,c," + std::string(78, 'x') + "가";
    EXPECT_EQ(CutMessage(line, 6, CodePage::SingleByte).View(), std::string(78, 'x') + "\xEA\xB0");
}

// Code page 949: a Korean character is two bytes, never split by the cut.
TEST(CutMessage, double_byte_code_page_never_splits_a_character) {
    const std::string hangul = "\xB0\xA1";
    EXPECT_EQ(CutMessage("a,b,c," + std::string(79, 'x') + hangul, 6, CodePage::DoubleByte).View(),
              std::string(79, 'x') + " ");
    EXPECT_EQ(CutMessage("a,b,c,x" + hangul + std::string(40, 'y'), 6, CodePage::DoubleByte).View(),
              "x" + hangul + std::string(40, 'y') + std::string(37, ' '));
}

TEST(TrimControls, removes_controls_and_blanks_at_both_ends) {
    EXPECT_EQ(TrimControls(" \t\x01 0 1 \x1F"), "0 1");
    EXPECT_EQ(TrimControls("  \t "), "");
    // The bytes of this syllable are all 0x80 or above, which a signed char holds as negative
    // numbers. A trim that compared them signed with the blank would eat the text.
    EXPECT_EQ(TrimControls("가"), "가");
}

}  // namespace
}  // namespace sendrik
