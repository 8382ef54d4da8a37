/*
 * Checks that trimmed cuts blanks at both ends and trimmedEnd only at the end. By default spaces
 * are cut but tabs and carriage returns are kept; a second argument names the blanks to cut
 * instead. Blanks inside the text stay.
 */
#include "app_support/blank_trim.h"

#include <gtest/gtest.h>

namespace app_support {
namespace {

TEST(Trimmed, cuts_only_the_given_blanks_at_both_ends) {
    EXPECT_EQ(trimmed("  C:\\DATA  "), "C:\\DATA");
    EXPECT_EQ(trimmed("  two  words "), "two  words");
    EXPECT_EQ(trimmed("\tvalue\r"), "\tvalue\r");
    EXPECT_EQ(trimmed("\t value \r", " \t\r"), "value");
    EXPECT_EQ(trimmed("x"), "x");
}

TEST(Trimmed, text_of_blanks_only_is_empty) {
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmed("    "), "");
    EXPECT_EQ(trimmed(" \t\r ", " \t\r"), "");
    EXPECT_EQ(trimmedEnd("      "), "");
    EXPECT_EQ(trimmedEnd(""), "");
}

TEST(TrimmedEnd, keeps_the_leading_blanks) {
    EXPECT_EQ(trimmedEnd("  HT1   "), "  HT1");
    EXPECT_EQ(trimmedEnd("HT 1"), "HT 1");
    // The space and the tab go; the carriage return is not in the given set and stops the cut,
    // though it is white space.
    EXPECT_EQ(trimmedEnd("text\r\t ", " \t"), "text\r");
}

}  // namespace
}  // namespace app_support
