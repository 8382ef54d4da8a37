// Texts of the double-byte code pages as Windows holds them in its ANSI code page: the second byte
// of a character may be an ASCII letter or "\", and stands for no letter and no separator.
#include "app_support/narrow_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "app_support/ascii_case.h"
#include "test_support/code_page_names.h"

namespace app_support {
namespace {

struct DoubleByteRow {
    const char* name;
    unsigned codePage;
    std::string text;       // a double-byte character, ASCII letters and a "\", another character
    std::string upper;      // the text with its ASCII letters upper-cased
    std::size_t separator;  // where its one "\" that stands for itself starts
    std::string caseTwin;   // its first character with the second byte in the other letter case
};

class DoubleByteTextTest : public testing::TestWithParam<DoubleByteRow> {
  protected:
    void SetUp() override { SKIP_UNLESS_CODE_PAGE(GetParam().codePage); }
};

TEST_P(DoubleByteTextTest, letter_case_changes_only_the_ascii_letters) {
    const DoubleByteRow& row = GetParam();
    EXPECT_EQ(asciiUpperCased(row.text), row.upper);
    EXPECT_EQ(asciiLowerCased(row.upper), row.text);
    EXPECT_TRUE(equalsIgnoringAsciiCase(row.text, row.upper));
    EXPECT_EQ(asciiUpperCased(row.caseTwin), row.caseTwin);
    EXPECT_FALSE(equalsIgnoringAsciiCase(row.text.substr(0, 2), row.caseTwin));
}

TEST_P(DoubleByteTextTest, a_separator_is_found_only_where_it_stands_for_itself) {
    const DoubleByteRow& row = GetParam();
    EXPECT_EQ(findLastNarrowCharacterOf(row.text, "\\/"), row.separator);
    EXPECT_EQ(findLastNarrowCharacterOf(row.text.substr(row.separator + 1), "\\/"),
              std::string::npos);
}

TEST_P(DoubleByteTextTest, characters_are_two_bytes_from_a_lead_byte_on) {
    const std::string& text = GetParam().text;
    EXPECT_EQ(narrowCharacterLength(text, 0), 2u);
    EXPECT_EQ(narrowCharacterLength(text, 2), 1u);
    // A lead byte with nothing after it is a byte of its own.
    EXPECT_EQ(narrowCharacterLength(text.substr(0, 1), 0), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, DoubleByteTextTest,
    testing::Values(
        // デ is 0x83 0x66 ("f"), ソ 0x83 0x5C ("\"); 0x83 0x46 ("F") is ェ.
        DoubleByteRow{"Japanese", 932,
                      "\x83\x66"
                      "abc\\\x83\x5C",
                      "\x83\x66"
                      "ABC\\\x83\x5C",
                      5, "\x83\x46"},
        // 똠 is 0x8C 0x63 ("c"), 방 0xB9 0xE6; 0x8C 0x43 ("C") is another character.
        DoubleByteRow{"Korean", 949,
                      "\x8C\x63"
                      "abc\\\xB9\xE6",
                      "\x8C\x63"
                      "ABC\\\xB9\xE6",
                      5, "\x8C\x43"}),
    test_support::codePageRowName);

}  // namespace
}  // namespace app_support
