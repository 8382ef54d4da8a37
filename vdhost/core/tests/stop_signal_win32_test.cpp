#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "vdhost/stop_signal.h"

namespace vdhost {
namespace {

std::atomic<int> lineWakes{0};

void countLineWake() {
    ++lineWakes;
}

// Windows calls the handler on a thread of its own; the run's loops look at the flag between waits.
bool lineWokenAfterEvent() {
    for (int waited = 0; waited < 1000 && lineWakes.load() == 0; ++waited) {
        ::Sleep(10);
    }
    return lineWakes.load() == 1 && stopSignalReceived();
}

// A console of the test's own, so that the event reaches this process alone.
bool sendConsoleEvent(DWORD event) {
    ::FreeConsole();
    return ::AllocConsole() && ::GenerateConsoleCtrlEvent(event, 0);
}

// The program's own ways out of a test body: 0 is the behaviour asked for, the rest say what
// went wrong.
enum Outcome { asked = 0, notSent = 1, notWoken = 2, endedTooLate = 3 };

struct ConsoleKeyCase {
    const char* name;
    DWORD event;
};

class ConsoleKeyTest : public ::testing::TestWithParam<ConsoleKeyCase> {};

TEST_P(ConsoleKeyTest, stops_the_run_and_wakes_the_line_at_once) {
    EXPECT_EXIT(
        {
            const StopSignalScope signals;
            setStopSignalWake(&countLineWake);
            if (!sendConsoleEvent(GetParam().event)) {
                std::exit(notSent);
            }
            std::exit(lineWokenAfterEvent() ? asked : notWoken);
        },
        ::testing::ExitedWithCode(asked), "");
}

TEST_P(ConsoleKeyTest, a_second_press_is_a_request_again_and_the_run_still_ends_itself) {
    EXPECT_EXIT(
        {
            const StopSignalScope signals;
            setStopSignalWake(&countLineWake);
            if (!sendConsoleEvent(GetParam().event) || !lineWokenAfterEvent()) {
                std::exit(notWoken);
            }
            clearStopSignal();
            lineWakes = 0;
            if (!sendConsoleEvent(GetParam().event)) {
                std::exit(notSent);
            }
            std::exit(lineWokenAfterEvent() ? asked : notWoken);
        },
        ::testing::ExitedWithCode(asked), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleKeyTest,
                         ::testing::Values(ConsoleKeyCase{"ctrl_c", CTRL_C_EVENT},
                                           ConsoleKeyCase{"ctrl_break", CTRL_BREAK_EVENT}),
                         [](const ::testing::TestParamInfo<ConsoleKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// Windows' own handler ends the program with STATUS_CONTROL_C_EXIT, wine's with 0.
bool endedByWindowsOwnHandler(int status) {
    return status == static_cast<int>(STATUS_CONTROL_C_EXIT) || status == asked;
}

TEST(StopSignalScopeDeathTest, after_the_scope_ctrl_c_has_windows_own_meaning_again) {
    EXPECT_EXIT(
        {
            { const StopSignalScope signals; }
            if (!sendConsoleEvent(CTRL_C_EVENT)) {
                std::exit(notSent);
            }
            ::Sleep(10000);
            std::exit(stopSignalReceived() ? notWoken : endedTooLate);
        },
        endedByWindowsOwnHandler, "");
}

}  // namespace
}  // namespace vdhost
