#include "vdhost/stop_signal.h"

namespace vdhost {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int) {
    stopSignal = 1;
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

}  // namespace vdhost
