#pragma once

#include <csignal>

namespace vdhost {

// SIGTERM and SIGINT while the scope lasts (a run; an unattended start from its beginning), and on
// Windows the console's stop events (Ctrl+C, Ctrl+Break, closing the console, logging off,
// shutting down): the handler only sets a flag (all it may safely do); the run's waiting loops see
// it and stop the run as Cancel does, so the line is released and closed and no file is left
// half-written. Outside the scope the signals and events keep the handling they had.
class StopSignalScope {
  public:
    StopSignalScope();
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;

  private:
    using Handler = void (*)(int);
    Handler oldTerm_;
    Handler oldInt_;
};

// True once SIGTERM, SIGINT or a console stop event arrived inside a StopSignalScope; the program
// should end after the run.
bool stopSignalReceived();

// Forgets a stop signal; for tests, since the program ends after the run a signal stopped.
void clearStopSignal();

// A routine the handler calls after setting the flag, so that the line library's call under way
// ends at once instead of when its own waits run out: the library's stop request, which must be
// safe in a signal handler. nullptr calls nothing.
using StopSignalWake = void (*)();
void setStopSignalWake(StopSignalWake wake);
// True while a wake routine is set: a stop signal then reaches the line library by itself.
bool stopSignalWakesLine();

}  // namespace vdhost
