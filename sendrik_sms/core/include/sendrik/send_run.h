#pragma once

#include <functional>
#include <string>

#include "sendrik/run_events.h"
#include "sendrik/run_options.h"
#include "sendrik/run_state.h"
#include "sendrik/sms_gateway.h"
#include "sendrik/sms_table.h"

namespace sendrik {

// Start-up up to the connection: IniFileName from the working directory,
// ReadSettings (Port "2000" when the file has none), the options of the
// command line (a refused one throws std::runtime_error here), SERVER and
// PORT in place of the settings', then ConnectToServer with the port (2000
// when ServerPort is no number). The window then tells the user when
// ConnectResult is not connected or the list file is missing
// (ListFileExists). Errors of the gateway or the settings propagate.
// The gateway is asked for only after the settings are read: one that cannot
// be made (a server not installed, a wrong gateway setting) fails the step
// with IniFileName set, so that the settings are still written back at exit.
void RunCreateStep(RunState& state, const std::string& workingDirectory, RunOptions options,
                   const std::function<ISmsGateway&()>& gateway);
void RunCreateStep(RunState& state, const std::string& workingDirectory, RunOptions options,
                   ISmsGateway& gateway);

// Plans the logs, creates the log folder one level deep when it is missing,
// takes the list's RunLock in it (throws ListLockedError when another run
// holds it; a folder that cannot hold the lock file throws
// std::system_error), and deletes the three logs when "File Append" is off.
void PrepareLogs(RunState& state);

// The show step: PrepareLogs; when connected, LoadList into the state's table
// and ListLoaded with its entry count; then WriteSettings. An error ends the
// step where it arises and propagates, so a failed load tells no ListLoaded.
void RunShowStep(RunState& state, IRunEvents& events);

// The settings written back to the state's "Sendrik.INI".
void WriteRunSettings(const RunState& state);

// Field1, " ", Digits2, "  ", Digits3, "  ", Message.
std::string SentText(const TSMSCounter& entry);

// Hands every entry of the state's table once, in table order, to the
// gateway, logging each outcome and telling the events. Every enabled log is
// opened first: one that cannot be opened throws before anything is sent. A
// refusal (non-zero result) is logged and the run goes on; an error from the
// gateway or a log write stops it at that entry, and a stop signal before the
// next hand-over: both throw RunStoppedError after the total log has the
// reason. Does nothing when a run has already been started.
// The gateway's window decides how many entries wait for answers at once; the
// logs are the same whatever it is, and a stop lets the entries in flight have
// their answers (or their timeout) first. A journal in the log folder records
// the run until it finishes; with Resume only what an interrupted run left is
// sent, and the entries it left uncertain are listed in the uncertain log.
// The gateway's notices go to the total log as they come.
void SendAll(RunState& state, ISmsGateway& gateway, IRunEvents& events);

}  // namespace sendrik
