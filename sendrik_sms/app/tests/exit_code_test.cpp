#include "exit_code.h"

#include <gtest/gtest.h>

#include "case_names.h"
#include "program_info.h"

namespace sendrik {
namespace {

struct OutcomeCase {
    const char* name;
    TRunOutcome outcome;
    ExitCode expected;
};

class ExitCodeFromOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(ExitCodeFromOutcome, picks_the_code_that_tells_the_most_important_thing) {
    EXPECT_EQ(ExitCodeFor(GetParam().outcome), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ExitCodeFromOutcome,
    testing::Values(
        OutcomeCase{"NothingWrong", {}, ExitCode::AllAccepted},
        OutcomeCase{"OneRefused", {false, false, false, 1}, ExitCode::SomeRefused},
        OutcomeCase{"NotConnected", {true, false, false, 0}, ExitCode::NotConnected},
        OutcomeCase{"NotConnectedAndNoList", {true, true, false, 0}, ExitCode::NotConnected},
        OutcomeCase{"NoList", {false, true, false, 0}, ExitCode::ListFileMissing},
        OutcomeCase{"ErrorAfterRefusals", {false, false, true, 3}, ExitCode::StoppedByError},
        OutcomeCase{"NoListAndError", {false, true, true, 0}, ExitCode::ListFileMissing},
        OutcomeCase{"ListLocked", {false, false, false, 0, true}, ExitCode::ListLocked},
        OutcomeCase{
            "SignalAfterRefusals", {false, false, false, 3, false, 15}, ExitCode::StoppedBySignal},
        OutcomeCase{"SignalAndError", {false, false, true, 0, false, 1}, ExitCode::StoppedBySignal},
        OutcomeCase{"NoListBeforeLocked", {false, true, false, 0, true}, ExitCode::ListFileMissing},
        OutcomeCase{"ReceiptsOutstanding",
                    {false, false, false, 0, false, 0, 2},
                    ExitCode::ReceiptsOutstanding},
        OutcomeCase{"ErrorBeforeReceiptsOutstanding",
                    {false, false, true, 0, false, 0, 2},
                    ExitCode::StoppedByError},
        OutcomeCase{"UncertainBeforeRefused",
                    {false, false, false, 3, false, 0, 2, 4},
                    ExitCode::SomeUncertain},
        OutcomeCase{"ErrorBeforeUncertain",
                    {false, false, true, 0, false, 0, 0, 4},
                    ExitCode::StoppedByError},
        OutcomeCase{"SignalBeforeUncertain",
                    {false, false, false, 0, false, 15, 0, 4},
                    ExitCode::StoppedBySignal}),
    CaseName{});

TEST(ProgramInfo, only_a_single_help_or_version_argument_is_an_info_request) {
    EXPECT_EQ(InfoRequested({"--help"}), UsageText());
    EXPECT_EQ(InfoRequested({"--version"}), VersionText());
    EXPECT_FALSE(InfoRequested({}));
    EXPECT_FALSE(InfoRequested({"localhost"}));
    EXPECT_FALSE(InfoRequested({"--help", "2775"}));
    EXPECT_FALSE(InfoRequested({"--HELP"}));
}

TEST(ProgramInfo, usage_lists_every_exit_code) {
    for (const char* code :
         {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  5 ", "  6 ", "  7 ", "  8 "}) {
        EXPECT_NE(UsageText().find(code), std::string::npos) << code;
    }
}

}  // namespace
}  // namespace sendrik
