#include "run_hookup.h"

#include "host_window.h"
#include "vdhost/line_calls.h"
#include "vdhost/settings_files.h"
#include "vdhost/staging_folder.h"
#include "vdhost/stop_signal.h"

namespace vdhost {

RunHookup::RunHookup(HostWindow& window, SettingsState& settings, GuardedFiles& files,
                     HostLine& line, RunEvents* observer)
    : window_(window),
      line_(line),
      commRun_(settings, run_, files, line, window, window, window, observer) {
    window_.hooks.execute = [this] { execute(); };
    window_.hooks.cancel = [this] { commRun_.cancel(); };
    window_.hooks.runUnderWay = [this] { return runUnderWay_; };
    window_.hooks.loadSettings = [this, &settings, &files] {
        loadSettingsFiles(settings, files,
                          [this, &files] { run_.tempDir = makeStagingFolder(files); });
    };
}

// Notices come only while a job runs; the library accepts hst_stopreq from inside them.
void RunHookup::afterLineNotice() {
    letEventsThrough(window_, line_, run_);
}

void RunHookup::execute() {
    runUnderWay_ = true;
    lastOutcome_ = commRun_.execute();
    runUnderWay_ = false;
    // A service manager that stopped the run wants the program gone, not an idle window.
    if (stopSignalReceived()) {
        window_.requestClose();
    }
}

}  // namespace vdhost
