#include "exit_code.h"

#include <array>

#include "app_support/program_info.h"

namespace sendrik {

ExitCode ExitCodeFor(const RunOutcome& outcome) {
    if (outcome.NotConnected) return ExitCode::NotConnected;
    if (outcome.ListFileMissing) return ExitCode::ListFileMissing;
    if (outcome.ListLocked) return ExitCode::ListLocked;
    if (outcome.StopSignal != 0) return ExitCode::StoppedBySignal;
    if (outcome.ErrorShown) return ExitCode::StoppedByError;
    if (outcome.UncertainCount > 0) return ExitCode::SomeUncertain;
    if (outcome.RefusedCount > 0) return ExitCode::SomeRefused;
    if (outcome.ReceiptsOutstanding > 0) return ExitCode::ReceiptsOutstanding;
    return ExitCode::AllAccepted;
}

std::string ExitCodeTable() {
    static constexpr std::array<app_support::ExitCodeMeaning, 9> codes{{
        {0, "every message was accepted by the server (also when the list was empty)"},
        {1, "the server refused some messages (see the failure log)"},
        {2, "no connection to the SMS server; nothing was sent"},
        {3, "the list file does not exist; nothing was sent"},
        {4,
         "an error stopped start-up, loading or the run, or --resume was refused (its text\n"
         "     went to the error box)"},
        {5, "another SendrikSMS run is sending the same list; nothing was sent"},
        {6,
         "SIGTERM, SIGINT or SIGHUP stopped the run after the entries in flight; the rest\n"
         "     was not sent"},
        {7,
         "--collect-receipts stopped listening (receipt_wait_s passed) with receipts still\n"
         "     outstanding; collect again later"},
        {8,
         "the run finished, but a lost session left some entries uncertain (see the\n"
         "     .UNCERTAIN.Log; not sent again)"},
    }};
    return app_support::exitCodeTable(codes);
}

}  // namespace sendrik
