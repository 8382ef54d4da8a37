#include "sendrik/command_line.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace sendrik {
namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string commandLine;
    Arguments expected;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, yields_the_arguments) {
    EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().expected);
}

// The first word is the program and is dropped, quoted or not. Quotes protect blanks and then
// vanish, even in the middle of an argument: ab"c d"e becomes abc de. A pair with nothing in or
// around it yields no argument, so later ones move up. The literal after \x01 is split because the
// c would otherwise belong to the hex escape.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"program_only", "SendrikSMS.exe", {}},
        SplitCase{"quoted_program_with_blank",
                  "\"C:\\My Apps\\SendrikSMS.exe\" 1.2.3.4 3000",
                  {"1.2.3.4", "3000"}},
        SplitCase{"blanks_and_controls_separate",
                  "p  a\tb\x01"
                  "c\r\nd",
                  {"a", "b", "c", "d"}},
        SplitCase{"quotes_group_and_vanish", "p \"my list.txt\" x", {"my list.txt", "x"}},
        SplitCase{"quotes_inside_argument", "p ab\"c d\"e", {"abc de"}},
        SplitCase{"empty_pair_skipped", "p \"\" 1.2.3.4 \"\" 3000", {"1.2.3.4", "3000"}},
        SplitCase{"empty_pair_inside_kept_out", "p a\"\"b", {"ab"}},
        SplitCase{"unclosed_quote_runs_to_end", "p \"a b", {"a b"}},
        SplitCase{"lone_quote_at_end_ends_arguments", "p a \"", {"a"}},
        SplitCase{"high_bytes_belong_to_arguments", "p 목록.txt", {"목록.txt"}},
        SplitCase{"empty", "", {}}),
    CaseName());

// The blank in the last argument must survive: argv is already divided, so its entries are not
// split again.
TEST(ArgumentsFromArgv, skips_the_program_and_empty_arguments) {
    const char* argv[] = {"SendrikSMS", "", "1.2.3.4", "", "3000", "a list.txt"};
    EXPECT_EQ(ArgumentsFromArgv(6, argv), (Arguments{"1.2.3.4", "3000", "a list.txt"}));
}

}  // namespace
}  // namespace sendrik
