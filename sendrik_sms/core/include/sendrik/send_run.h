#pragma once

#include <string>
#include <vector>

#include "sendrik/progress_display.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// Start-up up to the connection: defaults, IniFileName from the working
// directory, ReadSettings, the list "sms.txt", the command line, then
// ConnectToServer with the port (2000 when ServerPort is no number). The
// window then tells the user when ConnectResult is not 1 or the list file is
// missing (ListFileExists). Errors of the gateway or the settings propagate.
void RunCreateStep(RunState& state, const std::string& workingDirectory,
                   const std::vector<std::string>& arguments, SmsGateway& gateway);

// Sets LogFolderPath and the three log names, creates the log folder one
// level deep when it is missing (a failure shows at the first log write), and
// deletes the three logs when "File Append" is off.
void PrepareLogs(RunState& state);

// The show step: PrepareLogs; when connected, LoadList and both bars' maximum
// set to EntryCount; then WriteSettings. An error ends the step where it
// arises and propagates, so a failed load leaves the bars at their maximum.
void RunShowStep(RunState& state, SmsTable& table, ProgressDisplay& display);

// Field1, " ", Digits2, "  ", Digits3, "  ", Message.
std::string SentText(const TSMSCounter& entry);

// Hands every entry once, in table order, to the gateway, logging each
// outcome and moving the display on. A refusal (non-zero result) is logged and
// the run goes on; an error from the gateway or a log write stops it at that
// entry and propagates. Does nothing when a run has already been started.
// The gateway's window decides how many entries wait for answers at once; the
// logs are the same whatever it is. A journal in the log folder records the
// run until it finishes; with Resume only what an interrupted run left is
// sent, and the entries it left uncertain are listed in the uncertain log.
void SendAll(RunState& state, const SmsTable& table, SmsGateway& gateway, ProgressDisplay& display);

}  // namespace sendrik
