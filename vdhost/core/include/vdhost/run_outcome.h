#pragma once

namespace vdhost {

// How a communication run ended, for a scheduler that started it unattended.
enum class RunOutcome {
    normalEnd,     // stopped by Cancel, a stop signal or an HT's end request; every job done
    openFailed,    // the line could not be opened
    lineError,     // reading the connection records failed
    lineLost,      // the line itself failed: the device gone, unplugged or hung up
    someHtFailed,  // the run ended normally but at least one HT's job failed (a red label)
    transferCut,   // Cancel or a stop signal ended the run during a file transfer
    fatalError,    // a file or settings error ended the program (its box said why)
};

// The exit code after a fatal error (the end step): the program ends at once.
constexpr int exitCodeFatalError = 1;

// 0 normal end, 1 fatal error, 2 open failed, 3 line error or lost, 4 some HT failed, 5 a transfer
// cut by a stop.
constexpr int exitCodeOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::normalEnd:
            return 0;
        case RunOutcome::openFailed:
            return 2;
        case RunOutcome::lineError:
        case RunOutcome::lineLost:
            return 3;
        case RunOutcome::someHtFailed:
            return 4;
        case RunOutcome::transferCut:
            return 5;
        case RunOutcome::fatalError:
            break;
    }
    return exitCodeFatalError;
}

}  // namespace vdhost
