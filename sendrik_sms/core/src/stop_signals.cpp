#include "sendrik/stop_signals.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace sendrik {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void OnStopSignal(int signal) {
    // Any second signal, even of another kind, restores the default action and raises itself
    // again. The signal is blocked while its handler runs, so it ends the process once the handler
    // returns.
    if (pendingSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    pendingSignal = signal;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Waits in the gateway retry after an interruption; they keep their deadline.
    action.sa_flags = SA_RESTART;
    for (const int signal : std::array{SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

int PendingStopSignal() {
    return pendingSignal;
}

}  // namespace sendrik
