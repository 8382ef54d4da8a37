#include "sendrik/gateway/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sendrik::gateway;

TEST(Utf16Text, utf16_to_utf8_round_trips_and_replaces_lone_surrogates) {
    EXPECT_EQ(utf16ToUtf8(u"a가😀"), "a가😀");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\uFFFDb");
}

}  // namespace
