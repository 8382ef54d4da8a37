#pragma once

#include <cstdint>
#include <string>

namespace sendrik {

// How a run ended, as the program's exit code tells a scheduler.
enum class ExitCode : int {
    AllAccepted = 0,
    SomeRefused = 1,
    NotConnected = 2,
    ListFileMissing = 3,
    StoppedByError = 4,
    ListLocked = 5,
    StoppedBySignal = 6,
    ReceiptsOutstanding = 7,
    SomeUncertain = 8,
};

// What happened during one start of the program.
struct RunOutcome {
    bool NotConnected = false;
    bool ListFileMissing = false;
    bool ErrorShown = false;
    int RefusedCount = 0;
    bool ListLocked = false;
    // The stop signal that ended the send run early, or 0.
    int StopSignal = 0;
    // Receipts still outstanding when --collect-receipts stopped listening.
    std::int64_t ReceiptsOutstanding = 0;
    // Entries handed to a session lost before it answered.
    int UncertainCount = 0;
};

// The start-up failures come first, as they are what the user was told, and
// a list that another run holds; then a stop asked for by a signal; then an
// error, which may have left messages unsent; then entries the server may or
// may not have (they need an operator); then refusals, or the receipts a
// collection did not get.
ExitCode ExitCodeFor(const RunOutcome& outcome);

// One line per code, for the usage text.
std::string ExitCodeTable();

}  // namespace sendrik
