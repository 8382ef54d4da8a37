#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vdhost/env_setting.h"
#include "vdhost/host_line.h"

namespace vdhost {

class EventPump;

// What a job (and the wait for connections) tells the run.
enum JobResult : std::int16_t { jobDone = 0, jobFailed = 1, jobStopRun = 2 };

// The state of the communication run, alive as long as the program so that Cancel and the jobs
// see it.
struct RunState {
    LineParam lineParams;              // what hst_open was given
    std::vector<ConnInfo> connList;    // the records of the current polling cycle
    std::int16_t connCount = 0;        // HTs connected in the current cycle, 1-16
    std::int16_t cancelRequested = 0;  // -1 once Cancel was pressed; cleared at every run
    std::string tempDir;               // staging folder, "TEMP" under the start directory
};

// Cancel: asks the library to stop the call under way (it answers -11) and marks the run stopped.
void requestCancel(HostLine& line, RunState& run);

// Ends the polling cycle and closes the line; the results do not matter any more.
void closeLine(HostLine& line);

// One polling call for the I/O boxes of the settings: above 0 the number of HTs connected, 0 or
// less none yet, -11 stopped.
std::int16_t pollLine(HostLine& line, const EnvSetting& envSetting);

// Turns a stop signal that has arrived into Cancel, so a service manager's SIGTERM stops the run
// the way the Cancel button does.
void takeStopSignal(HostLine& line, RunState& run);

// Lets the window handle what is pending, then takes a stop signal that arrived meanwhile.
void letEventsThrough(EventPump& pump, HostLine& line, RunState& run);

}  // namespace vdhost
