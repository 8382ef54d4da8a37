#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sendrik/texts.h"

namespace sendrik {

// What the command line asked for: "--progress" forces the line, "--quiet" turns it off.
enum class ProgressRequest { Default, Forced, Quiet };

// What one start of the program was asked to do, read from its command line before the run
// starts and never changed by it.
struct RunOptions {
    // SERVER and PORT: they take the place of the settings' values and are
    // written back with them.
    std::optional<std::string> ServerIP;
    std::optional<std::string> ServerPort;
    std::string ListFileName = texts::kListFileName;

    // Send only what an interrupted run of this list did not finish, and with
    // ResendUncertain also what it left uncertain.
    bool Resume = false;
    bool ResendUncertain = false;
    // "--collect-receipts": send nothing, only take the delivery receipts of
    // the list's earlier run.
    bool CollectReceipts = false;

    ProgressRequest Progress = ProgressRequest::Default;

    // Why the command line cannot be followed; the run's start-up reports it
    // as its error. Empty when it can.
    std::string Refusal;
};

// Takes "--progress" and "--quiet" out of the arguments, wherever they stand; the last one given
// wins. Returns the request; the arguments keep the rest in their order.
ProgressRequest TakeProgressOptions(std::vector<std::string>& arguments);

// The arguments left once the progress options are taken and no --help or
// --version was asked for. "--resume" and "--resend-uncertain" (which implies
// the first) may stand anywhere, and "--collect-receipts" with the list file
// that follows it. Of the rest, two or more give SERVER and PORT, and exactly
// three LISTFILE too (also after a collection's list); zero or one change
// nothing. "--collect-receipts" without a list after it is refused: only the
// resume options are kept then.
RunOptions ParseRunOptions(std::vector<std::string> arguments);

}  // namespace sendrik
