#include <windows.h>

#include <atomic>
#include <csignal>

#include "app_support/console_stop_events.h"
#include "sendrik/stop_signals.h"

namespace sendrik {
namespace {

// Written from the console's handler thread or from a raised signal, read by the run.
std::atomic<int> pendingSignal{0};

bool FirstRequest(int signal) {
    int none = 0;
    return pendingSignal.compare_exchange_strong(none, signal);
}

// Windows runs this on a thread of its own for each console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = app_support::stopSignalOfConsoleEvent(event);
    if (signal == 0 || !FirstRequest(signal)) {
        // On to Windows' own handler, which ends the program at once.
        return FALSE;
    }
    if (app_support::endsWhenHandled(event)) {
        // Holding this thread lets the run stop, write its logs and end with its own exit code;
        // Windows still ends the program some seconds after the event.
        ::Sleep(INFINITE);
    }
    return TRUE;
}

// Only a raise within the program makes a C runtime signal on Windows. The runtime has put its
// default back before calling this, so a second one ends the program at once by itself.
extern "C" void OnRaisedSignal(int signal) {
    if (!FirstRequest(signal)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

void InstallStopSignals() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    std::signal(SIGTERM, OnRaisedSignal);
}

int PendingStopSignal() {
    return pendingSignal.load();
}

}  // namespace sendrik
