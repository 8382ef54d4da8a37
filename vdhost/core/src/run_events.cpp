/*
 * Passes each run event on to the observers: every method wraps the matching observer call in a
 * lambda and leaves the delivery to tellEach. The lambdas capture their arguments by reference, so
 * they may only be run during the call and must not be kept for later.
 */
#include "vdhost/run_events.h"

namespace vdhost {

void RunEventRelay::runStarted(const SettingsState& settings) {
    tellEach([&](RunEvents& observer) { observer.runStarted(settings); });
}

void RunEventRelay::htConnected(const ConnInfo& record) {
    tellEach([&](RunEvents& observer) { observer.htConnected(record); });
}

void RunEventRelay::htReleasedDelivered(const ConnInfo& record) {
    tellEach([&](RunEvents& observer) { observer.htReleasedDelivered(record); });
}

void RunEventRelay::jobStarted(const CycleHt& ht, JobKind kind) {
    tellEach([&](RunEvents& observer) { observer.jobStarted(ht, kind); });
}

void RunEventRelay::jobEnded(const CycleHt& ht, const JobOutcome& outcome) {
    tellEach([&](RunEvents& observer) { observer.jobEnded(ht, outcome); });
}

void RunEventRelay::boxShown(const PromptBox& box) {
    tellEach([&](RunEvents& observer) { observer.boxShown(box); });
}

void RunEventRelay::lineLost(const std::string& port) {
    tellEach([&](RunEvents& observer) { observer.lineLost(port); });
}

// Both arguments are passed by value, so the captured references end with this call.
void RunEventRelay::runEnded(int exitCode, RunOutcome reason) {
    tellEach([&](RunEvents& observer) { observer.runEnded(exitCode, reason); });
}

}  // namespace vdhost
