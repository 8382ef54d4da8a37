#pragma once

namespace vdhost {

// What a stop signal does, wherever it comes from (a POSIX signal, a raise, a Windows console
// event on the console's own thread): sets the flag the run's loops see, then wakes the line
// library's call under way. Safe in a signal handler.
extern "C" void requestStopFromSignal(int signal);

}  // namespace vdhost
