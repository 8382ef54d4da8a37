#include "exit_code.h"

namespace sendrik {

ExitCode ExitCodeFor(const TRunOutcome& outcome) {
    if (outcome.NotConnected) return ExitCode::NotConnected;
    if (outcome.ListFileMissing) return ExitCode::ListFileMissing;
    if (outcome.ListLocked) return ExitCode::ListLocked;
    if (outcome.StopSignal != 0) return ExitCode::StoppedBySignal;
    if (outcome.ErrorShown) return ExitCode::StoppedByError;
    if (outcome.RefusedCount > 0) return ExitCode::SomeRefused;
    return ExitCode::AllAccepted;
}

std::string ExitCodeTable() {
    return "  0  every message was accepted by the server (also when the list was empty)\n"
           "  1  the server refused some messages (see the failure log)\n"
           "  2  no connection to the SMS server; nothing was sent\n"
           "  3  the list file does not exist; nothing was sent\n"
           "  4  an error stopped start-up, loading or the run (its text went to the error box)\n"
           "  5  another SendrikSMS run is sending the same list; nothing was sent\n"
           "  6  SIGTERM, SIGINT or SIGHUP stopped the run after the entry in flight; the rest\n"
           "     was not sent\n";
}

}  // namespace sendrik
