#pragma once

#include <functional>
#include <string_view>

#include "vdhost/prompt.h"
#include "vdhost/text_table.h"

namespace vdhost {

// The host's own error numbers; each selects text 700 + n of the table.
enum AppErrorNumber : int {
    noEnvFile = 0,
    noHtIdFile = 1,
    envFileError = 2,
    openError = 3,
    miscError = 4,
};

// What fileErrHandler tells the failed file routine to do.
enum ErrAnswer : int {
    errRetry = 0,   // repeat the failed operation
    errFatal = 1,   // raise the fatal error that takes the end step
    errGiveUp = 2,  // go on with an empty result
};

// The end step after a fatal error, taken where the FatalError is caught: production closes the
// main window and ends the process with a non-zero exit code; tests throw to observe it. It must
// not return.
using EndStep = std::function<void()>;

// Takes the end step; should the action return after all, the process is aborted rather than run on
// with a state the caller declared unusable.
[[noreturn]] void takeEndStep(const EndStep& endStep);

// The caption of every box the host shows.
constexpr std::string_view appTitle = productName;

// Shows text 700 + errNo, a carriage return and text, with the OK button.
void showAppError(Prompt& prompt, AppErrorNumber errNo, std::string_view text);

// Shows the box for file error number errorNumber with text as its second line and answers what the
// failed routine does next: the device errors 57, 68 and 71 offer Retry and Cancel, the rest is
// fatal.
ErrAnswer fileErrHandler(Prompt& prompt, int errorNumber, std::string_view text);

}  // namespace vdhost
