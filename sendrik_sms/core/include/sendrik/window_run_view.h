#pragma once

#include "sendrik/progress_display.h"
#include "sendrik/run_events.h"

namespace sendrik {

// The run's events as the window shows them: the list's size in lblTotal
// while it loads, both bars' maximum once it is loaded, and each answer in
// the send counters and on the bars.
class WindowRunView : public IRunEvents {
  public:
    explicit WindowRunView(IProgressDisplay& display) : display_(display) {}

    void ListLoading() override;
    void EntryLoaded(std::int32_t loaded) override;
    void ListLoaded(std::int32_t entryCount) override;
    void EntryAnswered(const AnswerCounts& counts) override;

  private:
    IProgressDisplay& display_;
};

}  // namespace sendrik
