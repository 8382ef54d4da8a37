/*
 * Maps a run's outcome to the program's exit code.
 */
#include "vdhost/run_outcome.h"

namespace vdhost {

int exitCodeOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::normalEnd:
            return 0;
        case RunOutcome::openFailed:
            return 2;
        case RunOutcome::lineError:
            return 3;
        case RunOutcome::someHtFailed:
            return 4;
    }
    // transferCut has no case above, so it gets the fatal-error code.
    return exitCodeFatalError;
}

}  // namespace vdhost
