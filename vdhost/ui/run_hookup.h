#pragma once

#include "vdhost/comm_run.h"
#include "vdhost/run_outcome.h"
#include "vdhost/run_state.h"

namespace vdhost {

class HostWindow;

// Hooks the communication run into the main window: Execute runs it, the Cancel button and a close
// refused during the run stop it, and the window learns whether a run is under way. A run stopped
// by SIGTERM or SIGINT closes the window afterwards, which ends the program. At the window's
// start-up it reads the settings files and makes the run's staging folder.
class RunHookup {
  public:
    // The run shows itself on the window and tells its events to observer, when given.
    RunHookup(HostWindow& window, SettingsState& settings, GuardedFiles& files, HostLine& line,
              RunEvents* observer = nullptr);

    RunOutcome lastOutcome() const { return lastOutcome_; }

    // After each notice of the line library, which calls back from inside a file job: lets the
    // window's pending events through, then takes a stop signal that arrived meanwhile.
    void afterLineNotice();

  private:
    void execute();

    HostWindow& window_;
    HostLine& line_;
    RunState run_;
    CommRun commRun_;
    // From Execute until the run has given the menus back; a run a fatal error ends stays under
    // way, so that the closing of the window on the way out is its stop request.
    bool runUnderWay_ = false;
    RunOutcome lastOutcome_ = RunOutcome::normalEnd;
};

}  // namespace vdhost
