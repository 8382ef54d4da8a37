#pragma once

namespace app_support {

// The stop signal a Windows console event stands for, so that both programs stop on Windows as
// they do on Linux: Ctrl+C and Ctrl+Break are the user's SIGINT; closing the console, logging off
// and shutting down ask the program to end, as SIGTERM does. 0 for any other event.
int stopSignalOfConsoleEvent(unsigned long event);

// Whether Windows ends the program as soon as the event's handler returns.
bool endsWhenHandled(unsigned long event);

}  // namespace app_support
