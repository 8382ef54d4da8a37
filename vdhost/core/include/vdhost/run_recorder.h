#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vdhost/run_record_file.h"
#include "vdhost/run_record_texts.h"

namespace vdhost {

// Turns what the run does into the record's lines, one per event: the run's start with its
// settings, each HT connected, each job once it has ended (or was stopped), each box shown, the
// run's end. The recording line, display and prompt report here.
class RunRecorder {
  public:
    using Clock = std::chrono::steady_clock;

    RunRecorder(RunRecordFile& file, bool autoRun,
                std::function<Clock::time_point()> now = Clock::now);

    void runStarted(const SettingsState& settings);
    // A connection record of the polling cycle.
    void htConnected(const ConnInfo& record);
    // The status frame shows a job for the HT; jobType as in the job type texts.
    void jobStarted(const std::string& htId, std::int16_t jobType);
    // The files the job moved (received, or about to be sent).
    void jobFiles(std::vector<RecordedFile> files);
    // The host's own files a transmission left where they were.
    void jobKeptBack(std::vector<std::string> names);
    // The HT's label took its result colour; a job the run did not start (an unknown job kind)
    // is recorded from here.
    void jobResult(const std::string& htId, std::int16_t labelColour);
    // The error line for the HT: the job's line is written.
    void jobEnded(std::int16_t errorWord);
    // The line is released while a job is open: the job was stopped, its line is written.
    void jobStopped();
    // A fatal error ends the program while a job is open: its line says so.
    void jobCutByFatalError();
    bool jobOpen() const { return job_.has_value(); }
    void boxShown(const PromptBox& box);
    void runEnded(RunOutcome outcome);
    void fatalEnd(int exitCode);

  private:
    void openJob(const std::string& htId, std::string kind);
    void writeJob();

    RunRecordFile& file_;
    bool autoRun_;
    std::function<Clock::time_point()> now_;
    std::map<std::string, std::int32_t> boxOf_;  // box of each HT of the current cycle
    std::optional<RecordedJob> job_;
    Clock::time_point jobStart_{};
};

}  // namespace vdhost
