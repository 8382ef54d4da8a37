#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vdhost/host_line.h"
#include "vdhost/job_display.h"
#include "vdhost/run_events.h"
#include "vdhost/run_outcome.h"
#include "vdhost/run_state.h"
#include "vdhost/settings_state.h"

namespace vdhost {

class EventPump;
class FileJobs;
class GuardedFiles;
class RunWindow;

// What a run times its jobs by.
using RunClock = std::function<std::chrono::steady_clock::time_point()>;

// The line parameters from the settings; 8 data bits are 0, 7 are 1.
LineParam buildLineParams(const HostSettings& settings);

// A communication run: opens the line and serves the connected HTs cycle after cycle until Cancel,
// a stop signal, an HT's end request or a line error. What happens is told as run events to the
// window's job display and to observer, when given.
class CommRun {
  public:
    CommRun(SettingsState& settings, RunState& run, GuardedFiles& files, HostLine& line,
            RunDisplay& display, RunWindow& window, EventPump& pump, RunEvents* observer = nullptr,
            RunClock now = std::chrono::steady_clock::now);

    // The Execute command: locks the menus, shows the run controls, runs, and gives both back;
    // then tells the run's end.
    RunOutcome execute();
    // The Cancel button and a close attempt during a run.
    void cancel();

    RunOutcome runCommunication();
    // 0 with the line open; 1 after the open error was shown.
    std::int16_t openLine();
    // Registers the HT IDs and polls until HTs connect, then reads their records into connList
    // (an HT's end request among them). jobDone with count records; jobStopRun on a stop; jobFailed
    // when the last record could not be read or the line vanished (after its box was shown).
    JobResult waitForConnections(std::int16_t& count);

  private:
    enum class CycleEnd { goOn, stop, transferCut, lineLost };
    // In append mode, appends what an earlier run left in tempDir to its receive folder.
    void settleLeftAppends();
    // Serves the n HTs of one polling cycle, an end request aside; sets anyFailed when a job
    // failed.
    CycleEnd serveCycle(std::int16_t n, bool& anyFailed);
    // Runs the job the HT asked for; an unknown job is not served and fails.
    JobResult runJob(FileJobs& jobs, std::size_t i, JobKind kind);
    JobOutcome outcomeOf(const FileJobs& jobs, JobEnd end, std::int16_t errorWord,
                         std::chrono::steady_clock::time_point start) const;
    // Releases the HTs of the cycle, and tells of those released as already delivered.
    void releaseCycle();
    // The line itself failed: told, shown in its box, and the run ends after it.
    void reportLineLost();
    // "COM" and the port number of the settings, as the boxes name the line.
    std::string portName() const;

    SettingsState& settings_;
    RunState& run_;
    GuardedFiles& files_;
    HostLine& line_;
    RunDisplay& display_;
    RunWindow& window_;
    EventPump& pump_;
    RunClock now_;
    JobDisplay jobDisplay_;
    RunEventRelay events_;
    bool lineLost_ = false;
    std::vector<ConnInfo> deliveredServed_;  // HTs of the cycle completed as already delivered
};

}  // namespace vdhost
