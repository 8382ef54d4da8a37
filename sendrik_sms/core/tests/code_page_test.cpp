/*
 * Checks how text is divided into characters under the UTF-8 and single-byte code pages, and which
 * code page the system locale selects. The rule behind the length cases is that a well-formed
 * sequence counts whole while a malformed one counts as a single byte, so a scan moves on by one
 * and loses nothing that follows. Utf8AnnouncedLength is tested apart from this because it sees
 * the lead byte alone.
 */
#include "sendrik/code_page.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "case_names.h"

namespace sendrik {
namespace {

struct LengthCase {
    const char* name;
    std::string text;
    std::size_t expected;
};

class Utf8LengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(Utf8LengthTest, counts_well_formed_sequences_whole) {
    EXPECT_EQ(CharacterLength(CodePage::Utf8, GetParam().text, 0), GetParam().expected);
}

// The malformed rows must all give 1. C0 AF would decode to 2F, which fits in one byte; ED A0 80
// would be D800, a surrogate; F4 90 80 80 would be 110000, just past the last code point. In
// lead_before_comma the comma must stay a character of its own and not be swallowed by the lead
// byte. The literal after \x80 is split because the a would otherwise be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8LengthTest,
                         ::testing::Values(LengthCase{"ascii", "a", 1},
                                           LengthCase{"two_bytes", "\xC3\xA9", 2},
                                           LengthCase{"hangul", "가", 3},
                                           LengthCase{"four_bytes", "\xF0\x9F\x98\x80", 4},
                                           LengthCase{"stray_continuation",
                                                      "\x80"
                                                      "a",
                                                      1},
                                           LengthCase{"overlong_two", "\xC0\xAF", 1},
                                           LengthCase{"overlong_three", "\xE0\x80\xAF", 1},
                                           LengthCase{"surrogate", "\xED\xA0\x80", 1},
                                           LengthCase{"past_max", "\xF4\x90\x80\x80", 1},
                                           LengthCase{"lead_before_comma",
                                                      "\xEA,"
                                                      "b",
                                                      1},
                                           LengthCase{"truncated_at_end", "\xEA\xB0", 1},
                                           LengthCase{"invalid_lead", "\xFF\x80", 1}),
                         CaseName());

struct CodePointCase {
    const char* name;
    std::string sequence;
    char32_t expected;
};

class Utf8CodePointTest : public ::testing::TestWithParam<CodePointCase> {};

// Only well-formed sequences are given here. For C3 A9 the payload bits are 3 and 29 hex, and 3
// shifted left by six plus 29 makes E9.
TEST_P(Utf8CodePointTest, decodes_a_whole_sequence) {
    EXPECT_EQ(Utf8CodePoint(GetParam().sequence), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8CodePointTest,
                         ::testing::Values(CodePointCase{"ascii", "a", U'a'},
                                           CodePointCase{"two_bytes", "\xC3\xA9", U'\u00E9'},
                                           CodePointCase{"hangul", "가", U'가'},
                                           CodePointCase{"four_bytes", "\xF0\x9F\x98\x80",
                                                         U'\U0001F600'}),
                         CaseName());

// A lead byte that can start no valid sequence announces 1, the same step CharacterLength takes
// over malformed input.
TEST(Utf8AnnouncedLength, counts_what_a_lead_byte_announces) {
    EXPECT_EQ(Utf8AnnouncedLength('a'), 1u);
    EXPECT_EQ(Utf8AnnouncedLength(0xC3), 2u);
    EXPECT_EQ(Utf8AnnouncedLength(0xEA), 3u);
    EXPECT_EQ(Utf8AnnouncedLength(0xF0), 4u);
    EXPECT_EQ(Utf8AnnouncedLength(0x80), 1u) << "a continuation byte leads nothing";
    EXPECT_EQ(Utf8AnnouncedLength(0xC0), 1u) << "only overlong forms start with C0";
    EXPECT_EQ(Utf8AnnouncedLength(0xF5), 1u) << "past U+10FFFF";
}

// The same character takes three bytes in UTF-8, so a result of 1 shows that the code page
// decides.
TEST(CharacterLength, single_byte_code_page_counts_bytes) {
    EXPECT_EQ(CharacterLength(CodePage::SingleByte, "가", 0), 1u);
}

TEST(CharacterLength, looks_from_the_given_position) {
    EXPECT_EQ(CharacterLength(CodePage::Utf8, "a가", 1), 3u);
    // Position 2 falls inside the three-byte character, on a continuation byte, which counts
    // alone.
    EXPECT_EQ(CharacterLength(CodePage::Utf8, "a가", 2), 1u);
}

class SystemCodePageTest : public ::testing::TestWithParam<const char*> {};

// LC_ALL overrides the other locale variables, so the result does not depend on the environment
// the tests run in.
TEST_P(SystemCodePageTest, counts_as_utf8) {
    ::setenv("LC_ALL", GetParam(), 1);
    // An ASSERT would return on failure before unsetenv and leave the locale set for later tests.
    EXPECT_EQ(SystemCodePage(), CodePage::Utf8);
    ::unsetenv("LC_ALL");
}

// The plain C/POSIX locale counts as UTF-8, and so does a locale that is not
// installed, which leaves the program in the C locale.
INSTANTIATE_TEST_SUITE_P(Locales, SystemCodePageTest,
                         ::testing::Values("C", "POSIX", "C.UTF-8", "xx_NOT.INSTALLED"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // gtest takes only letters, digits and underscores in a test name, so
                             // C.UTF-8 becomes CUTF8. The four names must stay distinct after
                             // this.
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

}  // namespace
}  // namespace sendrik
