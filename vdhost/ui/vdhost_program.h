#pragma once

#include <functional>

namespace vdhost {

class FrmVardomat;

// The program's exit codes, for a scheduler that starts it unattended.
enum VdhostExitCode : int {
    exitNormalEnd = 0,     // the window was closed, or the AUTO run ended normally
    exitFatalError = 1,    // a fatal error ended the program (its box said why)
    exitOpenFailed = 2,    // AUTO: the line could not be opened, or no line library could be loaded
    exitLineError = 3,     // AUTO: reading the connection records failed
    exitSomeHtFailed = 4,  // AUTO: the run ended, but at least one HT's job failed
    exitTransferCut = 5,   // AUTO: Cancel or a stop signal ended the run during a file transfer
    exitFolderInUse = 6,   // another vdhost runs in the start folder; this one did nothing
};

// One start of vdhost: --help and --version, or the window with its start-up and, for AUTO, one
// run. Returns the exit code. prepareWindow, when given, sees the window after its start-up and
// before the AUTO run or the main loop (the window-shot tool uses it).
int runVdhost(int argc, char** argv, const std::function<void(FrmVardomat&)>& prepareWindow = {});

}  // namespace vdhost
