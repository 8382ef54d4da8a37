#include "exit_code.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "case_names.h"
#include "program_info.h"

namespace sendrik {
namespace {

struct OutcomeCase {
    const char* name;
    RunOutcome outcome;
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

// The order in which the codes win, as ExitCodeFor applies it: from an outcome
// with every cause, each winner is taken away in turn.
std::string PrecedenceOfCodes() {
    RunOutcome outcome{true, true, true, 1, true, 15, 1, 1};
    std::string order;
    for (ExitCode code; (code = ExitCodeFor(outcome)) != ExitCode::AllAccepted;) {
        order += (order.empty() ? "" : ", ") + std::to_string(static_cast<int>(code));
        switch (code) {
            case ExitCode::NotConnected:
                outcome.NotConnected = false;
                break;
            case ExitCode::ListFileMissing:
                outcome.ListFileMissing = false;
                break;
            case ExitCode::ListLocked:
                outcome.ListLocked = false;
                break;
            case ExitCode::StoppedBySignal:
                outcome.StopSignal = 0;
                break;
            case ExitCode::StoppedByError:
                outcome.ErrorShown = false;
                break;
            case ExitCode::SomeUncertain:
                outcome.UncertainCount = 0;
                break;
            case ExitCode::SomeRefused:
                outcome.RefusedCount = 0;
                break;
            case ExitCode::ReceiptsOutstanding:
                outcome.ReceiptsOutstanding = 0;
                break;
            case ExitCode::AllAccepted:
                break;
        }
    }
    return order;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExitCodePrecedence, the_user_guide_and_the_manual_page_give_the_order_the_program_applies) {
    const std::string sentence = "the first of " + PrecedenceOfCodes() + " in this order wins";
    EXPECT_EQ(sentence, "the first of 2, 3, 5, 6, 4, 8, 1, 7 in this order wins");
    for (const char* page : {"/sendrik_sms.md", "/man/sendrik_sms.1"}) {
        EXPECT_NE(FileText(std::string(SENDRIK_DOCS_DIR) + page).find(sentence), std::string::npos)
            << page;
    }
}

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
