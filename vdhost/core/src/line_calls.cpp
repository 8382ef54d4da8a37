#include "vdhost/line_calls.h"

#include "vdhost/run_display.h"
#include "vdhost/stop_signal.h"

namespace vdhost {

void requestCancel(HostLine& line, RunState& run) {
    line.hst_stopreq();
    run.cancelRequested = -1;
}

void closeLine(HostLine& line) {
    line.hst_disconnect(1, ConnInfo{});
    line.hst_close();
}

std::int16_t pollLine(HostLine& line, const HostSettings& settings) {
    // The library wants the value 1 here; what it means is its own business.
    std::int32_t value = 1;
    return line.hst_polling(value, settings.boxCount);
}

void takeStopSignal(HostLine& line, RunState& run) {
    if (stopSignalReceived() && run.cancelRequested == 0) {
        // A handler that woke the line library has already made its stop request: a second one
        // would stop the releases that end the run.
        if (stopSignalWakesLine()) {
            run.cancelRequested = -1;
        } else {
            requestCancel(line, run);
        }
    }
}

void letEventsThrough(EventPump& pump, HostLine& line, RunState& run) {
    pump.processPendingEvents();
    takeStopSignal(line, run);
}

}  // namespace vdhost
