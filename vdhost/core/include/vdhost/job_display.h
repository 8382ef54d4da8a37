#pragma once

#include "vdhost/run_display.h"
#include "vdhost/run_events.h"

namespace vdhost {

// What the main window shows of each job, from the run's events: at its start the transfer frame
// and the status frame's job, at its end the HT's label in its result colour and the error line.
// A job that was stopped or cut leaves the label as it was.
class JobDisplay : public RunEvents {
  public:
    explicit JobDisplay(RunDisplay& display) : display_(display) {}

    void jobStarted(const CycleHt& ht, JobKind kind) override;
    void jobEnded(const CycleHt& ht, const JobOutcome& outcome) override;

  private:
    RunDisplay& display_;
};

}  // namespace vdhost
