#include "sendrik/gateway/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sendrik::gateway;

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, converts_and_replaces_what_is_invalid) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16,
    testing::Values(Utf8Case{"ascii", "abc", u"abc"}, Utf8Case{"hangul", "한글", u"한글"},
                    Utf8Case{"astral_as_surrogates", "😀", u"😀"},
                    // An 80-byte field may cut the last character: it is dropped.
                    Utf8Case{"cut_last_character", "가\xEA\xB0", u"가"},
                    Utf8Case{"cut_after_lead_byte", "a\xEA", u"a"},
                    Utf8Case{"stray_continuation", "a\x80z", u"a\uFFFDz"},
                    Utf8Case{"overlong_slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    Utf8Case{"encoded_surrogate", "\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},
                    Utf8Case{"bad_byte_before_end", "\xEA\x41", u"\uFFFDA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Text, utf16_to_utf8_round_trips_and_replaces_lone_surrogates) {
    EXPECT_EQ(utf16ToUtf8(u"a가😀"), "a가😀");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\uFFFDb");
}

// The plain C locale counts as UTF-8, so the program's texts convert as such
// without any setlocale call.
TEST(Utf16Text, system_code_page_in_the_c_locale_is_utf8) {
    EXPECT_EQ(systemToUtf16("센드릭 SMS"), u"센드릭 SMS");
}

}  // namespace
