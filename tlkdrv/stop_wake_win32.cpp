#include <windows.h>

#include "stop_wake.h"

namespace tlkdrv {

// Auto-reset: the wait that wakes on it takes the wake, as reading the pipe does on POSIX.
StopWake::StopWake() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

StopWake::~StopWake() {
    if (event_ != nullptr) {
        CloseHandle(event_);
    }
}

void StopWake::notify() const {
    if (event_ != nullptr) {
        const DWORD saved = GetLastError();
        SetEvent(event_);
        SetLastError(saved);
    }
}

StopWake::Waitable StopWake::waitable() const {
    return event_;
}

void StopWake::drain(Waitable event) {
    ResetEvent(event);
}

}  // namespace tlkdrv
