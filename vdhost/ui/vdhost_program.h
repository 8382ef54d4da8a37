#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window_session.h"

namespace vdhost {

// Opens the window of a start with a display named; null with the reason in `failure` when it
// cannot.
using WindowOpener =
    std::function<std::unique_ptr<WindowSession>(char** argv, std::string& failure)>;

// The program's exit codes, for a scheduler that starts it unattended.
enum VdhostExitCode : int {
    exitNormalEnd = 0,     // the window was closed, or the AUTO run ended normally
    exitFatalError = 1,    // a fatal error ended the program (its box said why)
    exitOpenFailed = 2,    // AUTO: the line could not be opened, or no line library could be loaded
    exitLineError = 3,     // AUTO: reading the connection records failed, or the line was lost
    exitSomeHtFailed = 4,  // AUTO: the run ended, but at least one HT's job failed
    exitTransferCut = 5,   // AUTO: Cancel or a stop signal ended the run during a file transfer
    exitFolderInUse = 6,   // another vdhost runs in the start folder; this one did nothing
    exitNoWindow = 7,      // without AUTO: no window could be shown, so nothing was done
};

// One start of vdhost: --help and --version, or the start-up with the window `openWindow` gives
// when a display is named and, for AUTO, one run, which goes on without a window when none can be
// shown. Returns the exit code.
int runVdhost(int argc, char** argv, const WindowOpener& openWindow);

}  // namespace vdhost
