#pragma once

#include <cstdint>

#include "vdhost/host_line.h"
#include "vdhost/host_settings.h"
#include "vdhost/run_state.h"

namespace vdhost {

class EventPump;

// Cancel: asks the library to stop the call under way (it answers -11) and marks the run stopped.
void requestCancel(HostLine& line, RunState& run);

// Ends the polling cycle and closes the line; the results do not matter any more.
void closeLine(HostLine& line);

// One polling call for the I/O boxes of the settings: above 0 the number of HTs connected, 0 or
// less none yet, -11 stopped.
std::int16_t pollLine(HostLine& line, const HostSettings& settings);

// Turns a stop signal that has arrived into Cancel, so a service manager's SIGTERM stops the run
// the way the Cancel button does.
void takeStopSignal(HostLine& line, RunState& run);

// Lets the window handle what is pending, then takes a stop signal that arrived meanwhile.
void letEventsThrough(EventPump& pump, HostLine& line, RunState& run);

}  // namespace vdhost
