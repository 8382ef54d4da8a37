#include "vdhost/stop_signal.h"

#include <atomic>

namespace vdhost {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
// Lock-free, so the handler may read it.
std::atomic<StopSignalWake> stopWake{nullptr};

extern "C" void onStopSignal(int) {
    stopSignal = 1;
    if (const StopSignalWake wake = stopWake.load()) {
        wake();
    }
}

}  // namespace

// std::signal keeps the handler installed and, on POSIX, restarts interrupted reads and writes, so
// the line library's transfer does not fail with EINTR.
StopSignalScope::StopSignalScope()
    : oldTerm_(std::signal(SIGTERM, onStopSignal)), oldInt_(std::signal(SIGINT, onStopSignal)) {}

StopSignalScope::~StopSignalScope() {
    std::signal(SIGTERM, oldTerm_);
    std::signal(SIGINT, oldInt_);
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
