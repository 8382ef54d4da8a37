#include "vdhost/run_recorder.h"

#include <utility>

#include "vdhost/display_rules.h"
#include "vdhost/run_display.h"

namespace vdhost {

RunRecorder::RunRecorder(RunRecordFile& file, bool autoRun, std::function<Clock::time_point()> now)
    : file_(file), autoRun_(autoRun), now_(std::move(now)) {}

void RunRecorder::runStarted(const SettingsState& settings) {
    boxOf_.clear();
    file_.write(runStartText(settings));
}

void RunRecorder::htConnected(const ConnInfo& record) {
    boxOf_[record.htId] = boxOf(record);
    file_.write(htConnectedText(record));
}

void RunRecorder::jobStarted(const std::string& htId, std::int16_t jobType) {
    const DisplayTables tables = loadDisplayTables();
    const auto index = static_cast<std::size_t>(jobType);
    openJob(htId, index < tables.jobTypeTexts.size() ? tables.jobTypeTexts[index] : "");
}

void RunRecorder::openJob(const std::string& htId, std::string kind) {
    jobStopped();
    job_.emplace();
    job_->htId = htId;
    const auto box = boxOf_.find(htId);
    job_->box = box == boxOf_.end() ? 0 : box->second;
    job_->kind = std::move(kind);
    jobStart_ = now_();
}

void RunRecorder::jobFiles(std::vector<RecordedFile> files) {
    if (job_) {
        job_->files = std::move(files);
    }
}

void RunRecorder::jobKeptBack(std::vector<std::string> names) {
    if (job_) {
        job_->keptBack = std::move(names);
    }
}

void RunRecorder::jobResult(const std::string& htId, std::int16_t labelColour) {
    if (!job_) {
        openJob(htId, "no job");
    }
    job_->labelColour = labelColour;
}

void RunRecorder::jobEnded(std::int16_t errorWord) {
    if (job_) {
        job_->errorWord = errorWord;
        writeJob();
    }
}

void RunRecorder::jobStopped() {
    if (job_) {
        job_->labelColour.reset();
        writeJob();
    }
}

void RunRecorder::jobCutByFatalError() {
    if (job_) {
        job_->labelColour.reset();
        job_->cutByFatalError = true;
        writeJob();
    }
}

void RunRecorder::writeJob() {
    job_->duration = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - jobStart_);
    file_.write(jobText(*job_));
    job_.reset();
}

void RunRecorder::boxShown(const PromptBox& box) {
    file_.write(boxShownText(box));
}

void RunRecorder::runEnded(RunOutcome outcome) {
    jobStopped();
    file_.write(runEndText(outcome, autoRun_));
}

void RunRecorder::fatalEnd(int exitCode) {
    jobCutByFatalError();
    file_.write(fatalEndText(exitCode));
}

}  // namespace vdhost
