#pragma once

#include <cstdint>
#include <string>

#include "vdhost/host_line.h"
#include "vdhost/run_outcome.h"
#include "vdhost/run_state.h"
#include "vdhost/settings_state.h"

namespace vdhost {

class EventPump;
class GuardedFiles;
class RunDisplay;
class RunWindow;

// The line parameters from the settings; 8 data bits are 0, 7 are 1.
LineParam buildLineParams(const HostSettings& settings);

// A communication run: opens the line and serves the connected HTs cycle after cycle until Cancel,
// a stop signal, an HT's end request or a line error.
class CommRun {
  public:
    CommRun(SettingsState& settings, RunState& run, GuardedFiles& files, HostLine& line,
            RunDisplay& display, RunWindow& window, EventPump& pump);

    // The Execute command: locks the menus, shows the run controls, runs, and gives both back.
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
    enum class CycleEnd { goOn, stop, transferCut };
    // In append mode, appends what an earlier run left in tempDir to its receive folder.
    void settleLeftAppends();
    // Serves the n HTs of one polling cycle, an end request aside; sets anyFailed when a job
    // failed.
    CycleEnd serveCycle(std::int16_t n, bool& anyFailed);
    // "COM" and the port number of the settings, as the boxes name the line.
    std::string portName() const;

    SettingsState& settings_;
    RunState& run_;
    GuardedFiles& files_;
    HostLine& line_;
    RunDisplay& display_;
    RunWindow& window_;
    EventPump& pump_;
};

}  // namespace vdhost
