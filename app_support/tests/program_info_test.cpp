/*
 * Checks the exact text of the exit code table and which command lines infoRequested answers.
 */
#include "app_support/program_info.h"

#include <gtest/gtest.h>

#include <array>

namespace app_support {
namespace {

// The two-digit code shows that codes are not padded to a common width.
TEST(ExitCodeTable, one_line_per_code_in_the_given_order) {
    constexpr std::array<ExitCodeMeaning, 2> codes{{{0, "fine"}, {12, "broken"}}};
    EXPECT_EQ(exitCodeTable(codes), "  0  fine\n  12  broken\n");
}

// Matching is exact and case-sensitive, and a second argument turns even --help into no answer.
TEST(InfoRequested, only_a_single_help_or_version_argument) {
    EXPECT_EQ(infoRequested({"--help"}, "usage", "version"), "usage");
    EXPECT_EQ(infoRequested({"--version"}, "usage", "version"), "version");
    EXPECT_FALSE(infoRequested({}, "usage", "version"));
    EXPECT_FALSE(infoRequested({"--help", "AUTO"}, "usage", "version"));
    EXPECT_FALSE(infoRequested({"--HELP"}, "usage", "version"));
    EXPECT_FALSE(infoRequested({"AUTO"}, "usage", "version"));
}

}  // namespace
}  // namespace app_support
