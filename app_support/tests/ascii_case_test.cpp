#include "app_support/ascii_case.h"

#include <gtest/gtest.h>

namespace app_support {
namespace {

TEST(AsciiCase, changes_ascii_letters_only) {
    EXPECT_EQ(asciiUpperCased("sms.txt az AZ @[`{"), "SMS.TXT AZ AZ @[`{");
    EXPECT_EQ(asciiLowerCased("SMS.TXT az AZ @[`{"), "sms.txt az az @[`{");
    // UTF-8 and code page 949 bytes, and Latin-1 letters that a locale would fold, stay as they
    // are.
    EXPECT_EQ(asciiUpperCased("전송 \xE9\xB0\xC7"), "전송 \xE9\xB0\xC7");
    EXPECT_EQ(asciiLowerCased("전송 \xC9\xB0\xC7"), "전송 \xC9\xB0\xC7");
    EXPECT_EQ(asciiUpperCased(std::string_view("a\0b", 3)), std::string_view("A\0B", 3));
}

TEST(AsciiCase, equal_texts_differ_only_in_the_case_of_ascii_letters) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("Sendrik.INI", "sendrik.ini"));
    EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(equalsIgnoringAsciiCase("sms.txt", "sms.txt "));
    EXPECT_FALSE(equalsIgnoringAsciiCase("sms.txt", "sms_txt"));
    // "[" and "{" lie 32 apart like "A" and "a" but are no letters.
    EXPECT_FALSE(equalsIgnoringAsciiCase("[", "{"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC9", "\xE9"));
}

}  // namespace
}  // namespace app_support
