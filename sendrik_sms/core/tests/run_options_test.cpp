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

// What the run options say besides the server and the list.
enum Modes : unsigned {
    kSendAll = 0,
    kResume = 1,
    kResendUncertain = 2,
    kCollect = 4,
};

// Every row that names the server names this one.
constexpr const char* kIp = "10.0.0.1";
constexpr const char* kPort = "3000";

struct ParseCase {
    const char* name;
    Arguments arguments;
    bool takesServer;  // kIp and kPort; else the settings' values stay
    std::string listFileName;
    unsigned modes;
};

class ParseRunOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRunOptionsTest, takes_the_options_wherever_they_stand_and_the_rest_by_count) {
    const ParseCase& expected = GetParam();
    const RunOptions options = ParseRunOptions(expected.arguments);
    EXPECT_EQ(options.Refusal, "");
    EXPECT_EQ(options.ServerIP.value_or("-"), expected.takesServer ? kIp : "-");
    EXPECT_EQ(options.ServerPort.value_or("-"), expected.takesServer ? kPort : "-");
    EXPECT_EQ(options.ListFileName, expected.listFileName);
    EXPECT_EQ(options.Resume, (expected.modes & kResume) != 0);
    EXPECT_EQ(options.ResendUncertain, (expected.modes & kResendUncertain) != 0);
    EXPECT_EQ(options.CollectReceipts, (expected.modes & kCollect) != 0);
}

const ParseCase kParseCases[] = {
    {"none", {}, false, "sms.txt", kSendAll},
    {"one", {kIp}, false, "sms.txt", kSendAll},
    {"two", {kIp, kPort}, true, "sms.txt", kSendAll},
    {"three", {kIp, kPort, "list.txt"}, true, "list.txt", kSendAll},
    {"four", {kIp, kPort, "list.txt", "x"}, true, "sms.txt", kSendAll},
    {"resume_last", {kIp, kPort, "--resume"}, true, "sms.txt", kResume},
    {"resend_uncertain_implies_resume",
     {"--resend-uncertain", kIp, kPort, "b.txt"},
     true,
     "b.txt",
     kResume | kResendUncertain},
    {"collect_first", {"--collect-receipts", "a.txt", kIp, kPort}, true, "a.txt", kCollect},
    {"collect_after_the_server",
     {kIp, kPort, "--collect-receipts", "a.txt"},
     true,
     "a.txt",
     kCollect},
    {"collect_with_three_more_takes_the_third_as_the_list",
     {"--collect-receipts", "a.txt", kIp, kPort, "c.txt"},
     true,
     "c.txt",
     kCollect},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, ParseRunOptionsTest, ::testing::ValuesIn(kParseCases),
                         CaseName());

// The refusal is reported by the start-up, which still reads the settings and
// prepares the logs of the default list as the resume options say.
TEST(ParseRunOptions, collect_without_a_list_is_refused_keeping_only_the_resume_options) {
    const RunOptions options = ParseRunOptions({"--resume", kIp, kPort, "--collect-receipts"});
    EXPECT_NE(options.Refusal.find("--collect-receipts needs the list"), std::string::npos);
    EXPECT_TRUE(options.Resume);
    EXPECT_FALSE(options.CollectReceipts);
    EXPECT_FALSE(options.ServerIP);
    EXPECT_FALSE(options.ServerPort);
    EXPECT_EQ(options.ListFileName, "sms.txt");
}

}  // namespace
}  // namespace sendrik
