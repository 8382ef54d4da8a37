/*
 * Checks which stop signal a Windows console event stands for and whether the process ends once
 * the event is handled. Ctrl+C and Ctrl+Break stand for SIGINT and let the process go on. Close,
 * logoff and shutdown stand for SIGTERM, and Windows ends the process when their handler returns.
 */
#include "app_support/console_stop_events.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <string>

namespace app_support {
namespace {

struct ConsoleEventCase {
    const char* name;
    DWORD event;
    // 0 means that the event stands for no stop signal, as in the row with the unknown event 99.
    int signal;
    bool endsWhenHandled;
};

class ConsoleEventTest : public ::testing::TestWithParam<ConsoleEventCase> {};

TEST_P(ConsoleEventTest, stands_for_its_stop_signal) {
    EXPECT_EQ(stopSignalOfConsoleEvent(GetParam().event), GetParam().signal);
    EXPECT_EQ(endsWhenHandled(GetParam().event), GetParam().endsWhenHandled);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleEventTest,
    ::testing::Values(ConsoleEventCase{"ctrl_c", CTRL_C_EVENT, SIGINT, false},
                      ConsoleEventCase{"ctrl_break", CTRL_BREAK_EVENT, SIGINT, false},
                      ConsoleEventCase{"close", CTRL_CLOSE_EVENT, SIGTERM, true},
                      ConsoleEventCase{"logoff", CTRL_LOGOFF_EVENT, SIGTERM, true},
                      ConsoleEventCase{"shutdown", CTRL_SHUTDOWN_EVENT, SIGTERM, true},
                      ConsoleEventCase{"unknown", 99, 0, false}),
    [](const ::testing::TestParamInfo<ConsoleEventCase>& info) {
        // The label becomes part of the test's name, so it must be unique and made of letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace app_support
