#include "sendrik/run_options.h"

#include <gtest/gtest.h>

#include "case_names.h"

namespace sendrik {
namespace {

using Arguments = std::vector<std::string>;

struct OptionsCase {
    const char* name;
    Arguments arguments;
    ProgressRequest request;
    Arguments rest;
};

class TakeProgressOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(TakeProgressOptionsTest, takes_the_options_and_keeps_the_rest_in_order) {
    Arguments arguments = GetParam().arguments;
    EXPECT_EQ(TakeProgressOptions(arguments), GetParam().request);
    EXPECT_EQ(arguments, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, TakeProgressOptionsTest,
    ::testing::Values(
        OptionsCase{"none", {"1.2.3.4", "3000"}, ProgressRequest::Default, {"1.2.3.4", "3000"}},
        OptionsCase{"progress_first",
                    {"--progress", "1.2.3.4", "3000", "a.txt"},
                    ProgressRequest::Forced,
                    {"1.2.3.4", "3000", "a.txt"}},
        OptionsCase{"quiet_between",
                    {"1.2.3.4", "--quiet", "3000"},
                    ProgressRequest::Quiet,
                    {"1.2.3.4", "3000"}},
        OptionsCase{"last_one_wins", {"--quiet", "--progress"}, ProgressRequest::Forced, {}},
        OptionsCase{"other_options_stay",
                    {"--resume", "--progress"},
                    ProgressRequest::Forced,
                    {"--resume"}},
        OptionsCase{
            "letter_case_counts", {"--PROGRESS"}, ProgressRequest::Default, {"--PROGRESS"}}),
    CaseName());

struct ParseCase {
    const char* name;
    Arguments arguments;
    const char* serverIP;  // null: the settings' value stays
    const char* serverPort;
    std::string listFileName;
    bool resume;
    bool resendUncertain;
    bool collect;
};

class ParseRunOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRunOptionsTest, takes_the_options_wherever_they_stand_and_the_rest_by_count) {
    const ParseCase& expected = GetParam();
    const RunOptions options = ParseRunOptions(expected.arguments);
    EXPECT_EQ(options.Refusal, "");
    EXPECT_EQ(options.ServerIP.value_or("-"), expected.serverIP ? expected.serverIP : "-");
    EXPECT_EQ(options.ServerPort.value_or("-"), expected.serverPort ? expected.serverPort : "-");
    EXPECT_EQ(options.ListFileName, expected.listFileName);
    EXPECT_EQ(options.Resume, expected.resume);
    EXPECT_EQ(options.ResendUncertain, expected.resendUncertain);
    EXPECT_EQ(options.CollectReceipts, expected.collect);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseRunOptionsTest,
    ::testing::Values(
        ParseCase{"none", {}, nullptr, nullptr, "sms.txt", false, false, false},
        ParseCase{"one", {"10.0.0.1"}, nullptr, nullptr, "sms.txt", false, false, false},
        ParseCase{"two", {"10.0.0.1", "3000"}, "10.0.0.1", "3000", "sms.txt", false, false, false},
        ParseCase{"three",
                  {"10.0.0.1", "3000", "list.txt"},
                  "10.0.0.1",
                  "3000",
                  "list.txt",
                  false,
                  false,
                  false},
        ParseCase{"four",
                  {"10.0.0.1", "3000", "list.txt", "x"},
                  "10.0.0.1",
                  "3000",
                  "sms.txt",
                  false,
                  false,
                  false},
        ParseCase{"resume_last",
                  {"10.0.0.1", "3000", "--resume"},
                  "10.0.0.1",
                  "3000",
                  "sms.txt",
                  true,
                  false,
                  false},
        ParseCase{"resend_uncertain_implies_resume",
                  {"--resend-uncertain", "10.0.0.1", "3000", "b.txt"},
                  "10.0.0.1",
                  "3000",
                  "b.txt",
                  true,
                  true,
                  false},
        ParseCase{"collect_first",
                  {"--collect-receipts", "a.txt", "10.0.0.1", "3000"},
                  "10.0.0.1",
                  "3000",
                  "a.txt",
                  false,
                  false,
                  true},
        ParseCase{"collect_after_the_server",
                  {"10.0.0.1", "3000", "--collect-receipts", "a.txt"},
                  "10.0.0.1",
                  "3000",
                  "a.txt",
                  false,
                  false,
                  true},
        ParseCase{"collect_with_three_more_takes_the_third_as_the_list",
                  {"--collect-receipts", "a.txt", "10.0.0.1", "3000", "c.txt"},
                  "10.0.0.1",
                  "3000",
                  "c.txt",
                  false,
                  false,
                  true}),
    CaseName());

// The refusal is reported by the start-up, which still reads the settings and
// prepares the logs of the default list as the resume options say.
TEST(ParseRunOptions, collect_without_a_list_is_refused_keeping_only_the_resume_options) {
    const RunOptions options =
        ParseRunOptions({"--resume", "10.0.0.1", "3000", "--collect-receipts"});
    EXPECT_NE(options.Refusal.find("--collect-receipts needs the list"), std::string::npos);
    EXPECT_TRUE(options.Resume);
    EXPECT_FALSE(options.CollectReceipts);
    EXPECT_FALSE(options.ServerIP);
    EXPECT_FALSE(options.ServerPort);
    EXPECT_EQ(options.ListFileName, "sms.txt");
}

}  // namespace
}  // namespace sendrik
