/*
 * Turns run events into lines of the run record: each handler has its text built and writes it to
 * the file at once. A job is the exception, as its start writes nothing and only keeps the job's
 * word in jobKind_ for the single line written at its end. So jobStarted has to come before the
 * jobEnded it belongs to.
 */
#include "vdhost/run_recorder.h"

#include "vdhost/display_rules.h"
#include "vdhost/run_record_texts.h"

namespace vdhost {
namespace {

// The word the status frame shows for the job; an unknown job, which it does not show, is "no job".
std::string jobKindText(JobKind kind) {
    const std::optional<JobTypeText> type = jobTypeTextOf(kind);
    const DisplayTables tables = loadDisplayTables();
    if (!type) {
        return "no job";
    }
    // The job type serves as index into the loaded texts; one beyond the table gives an empty word
    // instead of reading past its end.
    const auto index = static_cast<std::size_t>(*type);
    return index < tables.jobTypeTexts.size() ? tables.jobTypeTexts[index] : "";
}

}  // namespace

RunRecorder::RunRecorder(RunRecordFile& file, bool autoRun) : file_(file), autoRun_(autoRun) {}

void RunRecorder::runStarted(const SettingsState& settings) {
    file_.write(runStartText(settings));
}

void RunRecorder::htConnected(const ConnInfo& record) {
    file_.write(htConnectedText(record));
}

void RunRecorder::htReleasedDelivered(const ConnInfo& record) {
    file_.write(releasedDeliveredText(record));
}

void RunRecorder::jobStarted(const CycleHt&, JobKind kind) {
    jobKind_ = jobKindText(kind);
}

void RunRecorder::jobEnded(const CycleHt& ht, const JobOutcome& outcome) {
    // Uses the word kept by the latest jobStarted, which stays until the next one replaces it.
    file_.write(jobText(ht.record, jobKind_, outcome));
}

void RunRecorder::boxShown(const PromptBox& box) {
    file_.write(boxShownText(box));
}

void RunRecorder::lineLost(const std::string& port) {
    file_.write(lineLostText(port));
}

void RunRecorder::runEnded(int exitCode, RunOutcome reason) {
    file_.write(runEndText(reason, exitCode, autoRun_));
}

}  // namespace vdhost
