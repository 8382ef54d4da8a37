#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "sendrik/stop_signals.h"

namespace sendrik {
namespace {

// Windows calls the handler on a thread of its own; the run polls between entries.
int SignalAfterCtrlC() {
    for (int waited = 0; waited < 1000 && PendingStopSignal() == 0; ++waited) {
        ::Sleep(10);
    }
    return PendingStopSignal();
}

// A console of the test's own, so that the event reaches this process alone.
void SendCtrlC() {
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
}

TEST(StopSignalsDeathTest, ctrl_c_asks_the_run_to_stop_as_sigint) {
    EXPECT_EXIT(
        {
            InstallStopSignals();
            SendCtrlC();
            std::exit(SignalAfterCtrlC() == SIGINT ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Windows' own handler ends the program with STATUS_CONTROL_C_EXIT, wine's with 0; 1 and 2 are the
// test's own ways out.
bool EndedByWindowsOwnHandler(int status) {
    return status == static_cast<int>(STATUS_CONTROL_C_EXIT) || status == 0;
}

TEST(StopSignalsDeathTest, second_ctrl_c_ends_the_program_at_once) {
    EXPECT_EXIT(
        {
            InstallStopSignals();
            SendCtrlC();
            if (SignalAfterCtrlC() != SIGINT) {
                std::exit(1);
            }
            SendCtrlC();
            ::Sleep(10000);
            std::exit(2);
        },
        EndedByWindowsOwnHandler, "");
}

TEST(StopSignalsDeathTest, raised_sigterm_asks_the_run_to_stop_and_a_second_ends_it) {
    EXPECT_EXIT(
        {
            InstallStopSignals();
            std::raise(SIGTERM);
            if (PendingStopSignal() != SIGTERM) {
                std::exit(1);
            }
            std::raise(SIGTERM);
            std::exit(2);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(StopSignalName, names_the_two_that_windows_maps_to) {
    EXPECT_STREQ(StopSignalName(SIGINT), "SIGINT");
    EXPECT_STREQ(StopSignalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(StopSignalName(SIGBREAK), "a signal");
}

}  // namespace
}  // namespace sendrik
