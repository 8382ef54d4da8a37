#pragma once

#include <string>
#include <string_view>

#include "sendrik/run_state.h"

namespace sendrik {

// The three logs of a run, written with the "Log Type" setting into the log
// folder, each only when its setting is on unless said otherwise.
class RunLogs {
  public:
    explicit RunLogs(const RunState& state) : state_(state) {}

    bool TotalOn() const { return state_.TotalLog; }

    void Success(std::string_view text) const;
    void Failure(std::string_view text) const;
    // Failures of the list itself reach the failure log whatever "Failure
    // Log" says: without them nobody learns why messages were not sent.
    void FailureAlways(std::string_view text) const;
    void Total(std::string_view text) const;
    // Opens each enabled log for append, creating it, and closes it again:
    // throws as a write would when one cannot be opened.
    void OpenEnabled() const;

  private:
    void Write(bool enabled, const std::string& name, std::string_view text) const;

    const RunState& state_;
};

}  // namespace sendrik
