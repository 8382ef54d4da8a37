/*
 * Maps console events to signal numbers and derives from that same mapping which events end the
 * process, so the two answers always agree.
 */
#include "app_support/console_stop_events.h"

#include <windows.h>

#include <csignal>

namespace app_support {

int stopSignalOfConsoleEvent(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return SIGINT;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return SIGTERM;
        default:
            return 0;
    }
}

bool endsWhenHandled(unsigned long event) {
    // Ctrl+C gives SIGINT and an unknown event 0, so both are false.
    return stopSignalOfConsoleEvent(event) == SIGTERM;
}

}  // namespace app_support
