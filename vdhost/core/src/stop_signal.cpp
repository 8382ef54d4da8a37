/*
 * Keeps the stop flag and an optional wake callback, both used by the signal handler. The flag is
 * set before the wake, so a call that the wake interrupts already finds the stop request.
 */
#include "vdhost/stop_signal.h"

#include <atomic>

#include "stop_request.h"

namespace vdhost {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
// Lock-free, so the handler may read it.
std::atomic<StopSignalWake> stopWake{nullptr};

}  // namespace

extern "C" void requestStopFromSignal(int) {
    stopSignal = 1;
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    if (const StopSignalWake wake = stopWake.load()) {
        wake();
    }
}

bool stopSignalReceived() {
    return stopSignal != 0;
}

void clearStopSignal() {
    stopSignal = 0;
}

void setStopSignalWake(StopSignalWake wake) {
    stopWake = wake;
}

bool stopSignalWakesLine() {
    return stopWake.load() != nullptr;
}

}  // namespace vdhost
