#pragma once

#include <string>

#include "vdhost/host_line.h"
#include "vdhost/prompt.h"
#include "vdhost/run_events.h"
#include "vdhost/run_outcome.h"
#include "vdhost/settings_state.h"

namespace vdhost {

// The texts of the run record's lines, one per event, without their time stamp. Words the window
// shows (job types, "Done", "Error end", the error texts) are the window's own.

// "run start: COM0, 19200 bit/s, 8 data bits, parity none, 1 stop bit, …".
std::string runStartText(const SettingsState& settings);
// "HT connected: HT0001 on box 1", or the end request of an HT.
std::string htConnectedText(const ConnInfo& record);
// "HT HT0001 on box 1 released: its job was already delivered".
std::string releasedDeliveredText(const ConnInfo& record);
// "job: HT0001 on box 1, Receive File, 2 files ("A.DAT" 3000, "B.TXT" 1029), 4029 bytes, 1.8 s,
// Done, no error"; a transmission from a folder holding the host's own files adds, after the
// bytes, "not sent as the host's own: "HOSTPC.INI", "VDHOST.LOG"". kind is the job type as the
// status frame shows it.
std::string jobText(const ConnInfo& record, const std::string& kind, const JobOutcome& outcome);
// "box shown: Open error / COM0".
std::string boxShownText(const PromptBox& box);
// "line lost: COM1 (device gone or hung up)".
std::string lineLostText(const std::string& port);
// "run end: normal end, exit code 0"; a run from the menu has no exit code of its own. A fatal
// error ends the program, whatever started it: "program end: fatal error, exit code 1".
std::string runEndText(RunOutcome reason, int exitCode, bool autoRun);

}  // namespace vdhost
