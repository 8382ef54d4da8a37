/*
 * Pins the texts, buttons and answers of the program's message boxes by running the message
 * functions against a scripted prompt. The prompt is given the user's answers up front and keeps
 * each box it was asked to show, so a test calls the function first and then reads the boxes back.
 * One table maps runtime error numbers to the expected box and to the answer that goes back to the
 * caller. The last test covers the step that ends the program, with an action that throws instead
 * of exiting.
 */
#include "vdhost/messages.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/scripted_prompt.h"

namespace vdhost {
namespace {

using testing::ProgramEnded;
using testing::ScriptedPrompt;

// The carriage return is part of the text even when the caller has nothing to add, so the first
// box ends in "\r". With "COM0" the same composition gives "Open error\rCOM0". One answer is
// scripted per expected box.
TEST(ShowAppError, composes_table_text_carriage_return_and_caller_text) {
    ScriptedPrompt prompt({PromptAnswer::ok, PromptAnswer::ok});
    showAppError(prompt, envFileError, "");
    showAppError(prompt, openError, "COM0");
    // Must stop the test on a mismatch, since the lines below index into the boxes.
    ASSERT_EQ(prompt.boxes.size(), 2u);
    EXPECT_EQ(prompt.boxes[0].title, "VARDOMAT");
    EXPECT_EQ(prompt.boxes[0].text, "Environment settingfile error\r");
    EXPECT_EQ(prompt.boxes[0].buttons, PromptButtons::ok);
    EXPECT_EQ(prompt.boxes[1].text, "Open error\rCOM0");
}

// One error number with the scripted user answer, the box it must raise and the answer the caller
// must get.
struct FileErrorCase {
    int number;
    PromptAnswer userAnswer;
    PromptButtons buttons;
    std::string_view text;
    ErrAnswer answer;
};

class FileErrHandlerTest : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(FileErrHandlerTest, shows_the_box_and_answers) {
    const FileErrorCase& c = GetParam();
    ScriptedPrompt prompt({c.userAnswer});
    EXPECT_EQ(fileErrHandler(prompt, c.number, "C:\\DATA"), c.answer);
    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].title, "VARDOMAT");
    EXPECT_EQ(prompt.boxes[0].buttons, c.buttons);
    EXPECT_EQ(prompt.boxes[0].text, c.text);
}

// Three groups are told apart. 57, 68 and 71 offer retry and cancel, and the user's choice decides
// between errRetry and errGiveUp. The others have a plain ok box and end in errFatal. Among the
// numbers that get "ERROR!!!", 59 and 63 still carry the path, while 51, 56, -800 and the largest
// int show the bare text without a carriage return.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FileErrHandlerTest,
    ::testing::Values(
        FileErrorCase{52, PromptAnswer::ok, PromptButtons::ok, "File nume/number error\rC:\\DATA",
                      errFatal},
        FileErrorCase{53, PromptAnswer::ok, PromptButtons::ok, "No file name\rC:\\DATA", errFatal},
        FileErrorCase{61, PromptAnswer::ok, PromptButtons::ok, "Not enough free area\rC:\\DATA",
                      errFatal},
        FileErrorCase{75, PromptAnswer::ok, PromptButtons::ok, "Pass error\rC:\\DATA", errFatal},
        FileErrorCase{76, PromptAnswer::ok, PromptButtons::ok, "No Pass\rC:\\DATA", errFatal},
        FileErrorCase{57, PromptAnswer::retry, PromptButtons::retryCancel,
                      "Device I/O error\rC:\\DATA", errRetry},
        FileErrorCase{68, PromptAnswer::cancel, PromptButtons::retryCancel,
                      "No device prepared\rC:\\DATA", errGiveUp},
        FileErrorCase{71, PromptAnswer::retry, PromptButtons::retryCancel, "No disc\rC:\\DATA",
                      errRetry},
        FileErrorCase{71, PromptAnswer::cancel, PromptButtons::retryCancel, "No disc\rC:\\DATA",
                      errGiveUp},
        FileErrorCase{59, PromptAnswer::ok, PromptButtons::ok, "ERROR!!!\rC:\\DATA", errFatal},
        FileErrorCase{63, PromptAnswer::ok, PromptButtons::ok, "ERROR!!!\rC:\\DATA", errFatal},
        FileErrorCase{56, PromptAnswer::ok, PromptButtons::ok, "ERROR!!!", errFatal},
        FileErrorCase{51, PromptAnswer::ok, PromptButtons::ok, "ERROR!!!", errFatal},
        FileErrorCase{-800, PromptAnswer::ok, PromptButtons::ok, "ERROR!!!", errFatal},
        FileErrorCase{std::numeric_limits<int>::max(), PromptAnswer::ok, PromptButtons::ok,
                      "ERROR!!!", errFatal}),
    [](const auto& info) {
        // Test names must be unique and may not hold a minus sign. 71 appears twice, so the user's
        // answer is appended, giving "e71_retry" and "e71_cancel", and -800 becomes "minus800".
        const int n = info.param.number;
        const char* answer = info.param.userAnswer == PromptAnswer::retry    ? "_retry"
                             : info.param.userAnswer == PromptAnswer::cancel ? "_cancel"
                                                                             : "";
        return (n < 0 ? "minus" + std::to_string(-n) : "e" + std::to_string(n)) + answer;
    });

// The action throws so that control comes back to the test. The exception has to pass through
// takeEndStep unchanged, and the counter shows that the action ran exactly once.
TEST(TakeEndStep, runs_the_injected_action) {
    int calls = 0;
    EXPECT_THROW(takeEndStep([&] {
                     ++calls;
                     throw ProgramEnded{};
                 }),
                 ProgramEnded);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vdhost
