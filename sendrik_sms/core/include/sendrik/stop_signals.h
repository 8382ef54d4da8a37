#pragma once

namespace sendrik {

// SIGTERM, SIGINT and SIGHUP ask the send run to stop after the entry in
// flight has its answer; a second one of them ends the program at once, the
// way the first would have without this. Windows has no SIGHUP: there Ctrl+C
// and Ctrl+Break in the console come as SIGINT, closing the console (or
// logging off, shutting down) as SIGTERM.
void InstallStopSignals();

// The first stop signal received since InstallStopSignals, or 0.
int PendingStopSignal();

// "SIGTERM", "SIGINT", "SIGHUP", or "a signal" for any other.
const char* StopSignalName(int signal);

}  // namespace sendrik
