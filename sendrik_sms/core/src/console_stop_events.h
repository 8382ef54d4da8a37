#pragma once

namespace sendrik {

// The stop signal a Windows console event stands for: Ctrl+C and Ctrl+Break are the user's
// SIGINT; closing the console, logging off and shutting down ask the program to end, as SIGTERM
// does on Linux. 0 for any other event.
int StopSignalOfConsoleEvent(unsigned long event);

// Whether Windows ends the program as soon as the event's handler returns.
bool EndsWhenHandled(unsigned long event);

}  // namespace sendrik
