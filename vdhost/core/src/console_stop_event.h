#pragma once

namespace vdhost {

// What the console's handler does with a Windows console event before Windows may end the
// program: a stop event becomes the run's stop request, as a stop signal does (true); any other
// goes on to Windows' own handler (false).
bool takeConsoleStopEvent(unsigned long event);

}  // namespace vdhost
