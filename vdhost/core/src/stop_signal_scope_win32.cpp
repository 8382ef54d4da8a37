#include <windows.h>

#include "app_support/console_stop_events.h"
#include "console_stop_event.h"
#include "stop_request.h"
#include "vdhost/stop_signal.h"

namespace vdhost {

// Every stop event is a request, the second as the first, as a repeated SIGTERM is on Linux.
bool takeConsoleStopEvent(unsigned long event) {
    const int signal = app_support::stopSignalOfConsoleEvent(event);
    if (signal == 0) {
        return false;
    }
    requestStopFromSignal(signal);
    return true;
}

namespace {

// Windows runs this on a thread of its own for each console event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (!takeConsoleStopEvent(event)) {
        return FALSE;
    }
    if (app_support::endsWhenHandled(event)) {
        // Holding this thread lets the run release the line, close it and finish its record;
        // Windows still ends the program some seconds after the event.
        ::Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

// The C runtime's SIGINT sees Ctrl+C alone, and nothing sees Ctrl+Break or a closing console:
// the console's own handler takes every stop event. The runtime's signals stay for a raise.
StopSignalScope::StopSignalScope()
    : oldTerm_(std::signal(SIGTERM, requestStopFromSignal)),
      oldInt_(std::signal(SIGINT, requestStopFromSignal)) {
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignalScope::~StopSignalScope() {
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    std::signal(SIGTERM, oldTerm_);
    std::signal(SIGINT, oldInt_);
}

}  // namespace vdhost
