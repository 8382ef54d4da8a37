/*
 * Checks the path from a raw command line to the settings in RunState. SplitCommandLine and
 * ArgumentsFromArgv are two ways to the same argument list, without the program name and without
 * empty arguments. TakeResumeOptions removes the named options from such a list and returns the
 * rest, and ApplyCommandLine reads the remaining arguments by their number and position.
 */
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

struct ApplyCase {
    const char* name;
    Arguments arguments;
    std::string serverIP;
    std::string serverPort;
    std::string listFileName;
};

class ApplyCommandLineTest : public ::testing::TestWithParam<ApplyCase> {};

// The starting values differ from every argument in the rows, so a field that was left alone can
// be told from one that was overwritten.
TEST_P(ApplyCommandLineTest, overrides_by_argument_count) {
    RunState state;
    state.ServerIP = "from-ini";
    state.ServerPort = "2000";
    state.ListFileName = "sms.txt";
    ApplyCommandLine(state, GetParam().arguments);
    EXPECT_EQ(state.ServerIP, GetParam().serverIP);
    EXPECT_EQ(state.ServerPort, GetParam().serverPort);
    EXPECT_EQ(state.ListFileName, GetParam().listFileName);
}

// The count decides what is taken. A single argument changes nothing, since address and port are
// accepted only as a pair. The list name is taken from exactly three arguments; with four, address
// and port still apply but the list stays sms.txt.
INSTANTIATE_TEST_SUITE_P(
    Counts, ApplyCommandLineTest,
    ::testing::Values(
        ApplyCase{"none", {}, "from-ini", "2000", "sms.txt"},
        ApplyCase{"one", {"10.0.0.1"}, "from-ini", "2000", "sms.txt"},
        ApplyCase{"two", {"10.0.0.1", "3000"}, "10.0.0.1", "3000", "sms.txt"},
        ApplyCase{"three", {"10.0.0.1", "3000", "list.txt"}, "10.0.0.1", "3000", "list.txt"},
        ApplyCase{"four", {"10.0.0.1", "3000", "list.txt", "x"}, "10.0.0.1", "3000", "sms.txt"}),
    CaseName());

struct OptionsCase {
    const char* name;
    Arguments arguments;
    // What must be left for ApplyCommandLine once the options are gone.
    Arguments rest;
    bool resume;
    bool collect;
    std::string listFileName;
};

class TakeResumeOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

// Removing the options matters because ApplyCommandLine goes by count: if --resume stayed behind
// the address and port, there would be three arguments and it would become the list name.
TEST_P(TakeResumeOptionsTest, takes_the_options_wherever_they_stand) {
    RunState state;
    state.ListFileName = "sms.txt";
    EXPECT_EQ(TakeResumeOptions(state, GetParam().arguments), GetParam().rest);
    EXPECT_EQ(state.Resume, GetParam().resume);
    EXPECT_EQ(state.CollectReceipts, GetParam().collect);
    EXPECT_EQ(state.ListFileName, GetParam().listFileName);
}

// --collect-receipts also consumes the argument after it as the list name, so both collect rows
// leave two arguments, a count at which ApplyCommandLine keeps the list name already set.
INSTANTIATE_TEST_SUITE_P(
    Options, TakeResumeOptionsTest,
    ::testing::Values(
        OptionsCase{"none", {"10.0.0.1", "3000"}, {"10.0.0.1", "3000"}, false, false, "sms.txt"},
        OptionsCase{"resume_last",
                    {"10.0.0.1", "3000", "--resume"},
                    {"10.0.0.1", "3000"},
                    true,
                    false,
                    "sms.txt"},
        OptionsCase{"collect_first",
                    {"--collect-receipts", "a.txt", "10.0.0.1", "3000"},
                    {"10.0.0.1", "3000"},
                    false,
                    true,
                    "a.txt"},
        OptionsCase{"collect_after_the_server",
                    {"10.0.0.1", "3000", "--collect-receipts", "a.txt"},
                    {"10.0.0.1", "3000"},
                    false,
                    true,
                    "a.txt"}),
    CaseName());

// The option stands last, so no list name follows it; this must throw and not fall back to the
// sms.txt already in state.
TEST(TakeResumeOptions, collect_without_a_list_is_an_error) {
    RunState state;
    EXPECT_THROW(TakeResumeOptions(state, {"10.0.0.1", "3000", "--collect-receipts"}),
                 std::runtime_error);
}

}  // namespace
}  // namespace sendrik
