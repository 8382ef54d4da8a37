#include "exit_code.h"

#include <array>

#include "app_support/program_info.h"

namespace sendrik {

ExitCode ExitCodeFor(const TRunOutcome& outcome) {
    if (outcome.NotConnected) return ExitCode::NotConnected;
    if (outcome.ListFileMissing) return ExitCode::ListFileMissing;
    if (outcome.ErrorShown) return ExitCode::StoppedByError;
    if (outcome.RefusedCount > 0) return ExitCode::SomeRefused;
    return ExitCode::AllAccepted;
}

std::string ExitCodeTable() {
    static constexpr std::array<app_support::ExitCodeMeaning, 5> codes{{
        {0, "every message was accepted by the server (also when the list was empty)"},
        {1, "the server refused some messages (see the failure log)"},
        {2, "no connection to the SMS server; nothing was sent"},
        {3, "the list file does not exist; nothing was sent"},
        {4, "an error stopped start-up, loading or the run (its text went to the error box)"},
    }};
    return app_support::exitCodeTable(codes);
}

}  // namespace sendrik
