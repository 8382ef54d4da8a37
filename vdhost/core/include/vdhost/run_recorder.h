#pragma once

#include <string>

#include "vdhost/run_events.h"
#include "vdhost/run_record_file.h"

namespace vdhost {

// Writes the run record from the run's events, one line per event: the run's start with its
// settings, each HT connected, each job once it has ended, an HT released as already delivered,
// each box shown, a lost line, the run's end.
class RunRecorder : public RunEvents {
  public:
    RunRecorder(RunRecordFile& file, bool autoRun);

    void runStarted(const SettingsState& settings) override;
    void htConnected(const ConnInfo& record) override;
    void htReleasedDelivered(const ConnInfo& record) override;
    void jobStarted(const CycleHt& ht, JobKind kind) override;
    void jobEnded(const CycleHt& ht, const JobOutcome& outcome) override;
    void boxShown(const PromptBox& box) override;
    void lineLost(const std::string& port) override;
    void runEnded(int exitCode, RunOutcome reason) override;

  private:
    RunRecordFile& file_;
    bool autoRun_;
    std::string jobKind_;  // the job type of the job under way, as the status frame shows it
};

}  // namespace vdhost
