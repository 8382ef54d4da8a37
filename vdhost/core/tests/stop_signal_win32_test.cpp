#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "console_stop_event.h"
#include "support/row_name.h"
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

// A console of the test's own, so that its events reach this process alone.
bool takeOwnConsole() {
    ::FreeConsole();
    return ::AllocConsole();
}

bool sendConsoleEvent(DWORD event) {
    return ::GenerateConsoleCtrlEvent(event, 0);
}

// Each test starts with no stop request and the line's wake counted.
template <typename Case>
class StopRequestTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        clearStopSignal();
        lineWakes = 0;
        setStopSignalWake(&countLineWake);
    }
    void TearDown() override {
        setStopSignalWake(nullptr);
        clearStopSignal();
    }
};

struct ConsoleEventCase {
    const char* name;
    DWORD event;
    bool stopsTheRun;
};

class ConsoleEventTest : public StopRequestTest<ConsoleEventCase> {};

// Closing the console and Ctrl+Break cannot be sent under wine: what the handler makes of them is
// tested here, the handler's hold on a closing console alone left to Windows.
TEST_P(ConsoleEventTest, a_stop_event_is_the_runs_stop_request_and_wakes_the_line) {
    EXPECT_EQ(takeConsoleStopEvent(GetParam().event), GetParam().stopsTheRun);
    EXPECT_EQ(stopSignalReceived(), GetParam().stopsTheRun);
    EXPECT_EQ(lineWakes.load(), GetParam().stopsTheRun ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleEventTest,
                         ::testing::Values(ConsoleEventCase{"ctrl_c", CTRL_C_EVENT, true},
                                           ConsoleEventCase{"ctrl_break", CTRL_BREAK_EVENT, true},
                                           ConsoleEventCase{"close", CTRL_CLOSE_EVENT, true},
                                           ConsoleEventCase{"logoff", CTRL_LOGOFF_EVENT, true},
                                           ConsoleEventCase{"shutdown", CTRL_SHUTDOWN_EVENT, true},
                                           ConsoleEventCase{"unknown", 99, false}),
                         testing::rowName);

struct ConsoleKeyCase {
    const char* name;
    DWORD event;
};

// In the test's own process: with the scope in place no press may end it.
class ConsoleKeyTest : public StopRequestTest<ConsoleKeyCase> {
  protected:
    void SetUp() override {
        StopRequestTest::SetUp();
        ASSERT_TRUE(takeOwnConsole());
    }
};

// A second press is one more request, as a second SIGINT is on Linux: the run ends itself.
TEST_P(ConsoleKeyTest, each_press_stops_the_run_and_wakes_the_line_at_once) {
    const StopSignalScope signals;
    if (!sendConsoleEvent(GetParam().event)) {
        if (GetParam().event == CTRL_BREAK_EVENT) {
            GTEST_SKIP() << "this host sends no Ctrl+Break (wine: GenerateConsoleCtrlEvent fails)";
        }
        FAIL() << "no console event sent: " << ::GetLastError();
    }
    ASSERT_TRUE(lineWokenAfterEvent());
    clearStopSignal();
    lineWakes = 0;
    ASSERT_TRUE(sendConsoleEvent(GetParam().event));
    EXPECT_TRUE(lineWokenAfterEvent());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleKeyTest,
                         ::testing::Values(ConsoleKeyCase{"ctrl_c", CTRL_C_EVENT},
                                           ConsoleKeyCase{"ctrl_break", CTRL_BREAK_EVENT}),
                         testing::rowName);

// The test's own ways out once the event is sent: its status must be neither of them.
enum Outcome { notSent = 1, notEnded = 2 };

// Windows' own handler ends the program with STATUS_CONTROL_C_EXIT, wine's with 0.
bool endedByWindowsOwnHandler(int status) {
    return status == static_cast<int>(STATUS_CONTROL_C_EXIT) || status == 0;
}

TEST(StopSignalScopeDeathTest, after_the_scope_ctrl_c_has_windows_own_meaning_again) {
    EXPECT_EXIT(
        {
            { const StopSignalScope signals; }
            if (!takeOwnConsole() || !sendConsoleEvent(CTRL_C_EVENT)) {
                std::exit(notSent);
            }
            ::Sleep(10000);
            std::exit(notEnded);
        },
        endedByWindowsOwnHandler, "");
}

}  // namespace
}  // namespace vdhost
