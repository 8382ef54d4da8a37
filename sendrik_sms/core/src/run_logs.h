#pragma once

#include <string_view>

#include "log_file.h"
#include "sendrik/log_plan.h"

namespace sendrik {

// The three logs of a run, written as the plan says: with its "Log Type" into
// its folder, each only when the plan has it on unless said otherwise. Each log is
// held open from its first line until this object goes; every line is still
// in its file when the call returns.
class RunLogs {
  public:
    explicit RunLogs(const LogPlan& plan);

    bool TotalOn() const { return plan_.TotalLog; }

    void Success(std::string_view text);
    void Failure(std::string_view text);
    // Failures of the list itself reach the failure log whatever "Failure
    // Log" says: without them nobody learns why messages were not sent.
    void FailureAlways(std::string_view text);
    void Total(std::string_view text);
    // Opens each enabled log for append, creating it, and closes it again:
    // throws as a write would when one cannot be opened. The logs it created
    // go to the plan's CreatedLogs.
    void OpenEnabled();

    // The same for one log of the run's; nothing with "Log Type" 1.
    static void OpenToCheck(const LogPlan& plan, LogFile& log);

  private:
    void Write(bool enabled, LogFile& log, std::string_view text);

    const LogPlan& plan_;
    LogFile success_;
    LogFile failure_;
    LogFile total_;
};

}  // namespace sendrik
