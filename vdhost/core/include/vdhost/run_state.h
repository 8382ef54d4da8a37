#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vdhost/host_line.h"

namespace vdhost {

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

}  // namespace vdhost
