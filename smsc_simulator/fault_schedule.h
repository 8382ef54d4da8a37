#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "simulator_options.h"

namespace smsc {

// The faults the simulator plays for tests of a client's recovery, kept for
// the whole run and shared by every connection, so that a limit or a count
// holds across reconnects.
class FaultSchedule {
  public:
    // What one submit_sm brings about.
    struct SubmitFaults {
        bool drop = false;    // the simulator goes down before answering it
        bool unbind = false;  // it sends unbind after answering it
        bool stall = false;   // from it on, nothing leaves for --stall-s
    };
    using Clock = std::chrono::steady_clock;

    explicit FaultSchedule(const SimulatorOptions& options) : options_(options) {}

    // Counts a submit_sm that arrived at `now`, whatever its answer will be;
    // a stall begins then.
    SubmitFaults countSubmit(Clock::time_point now);
    std::uint64_t submits() const { return submits_; }

    // True while a stall lasts: the simulator sends nothing on any connection.
    bool stalled(Clock::time_point now) const { return stallEnd_ && now < *stallEnd_; }
    // When the last stall ends (or ended).
    std::optional<Clock::time_point> stallEnd() const { return stallEnd_; }

    // False while --max-binds connections are bound.
    bool mayBind() const { return options_.maxBinds == 0 || bound_ < options_.maxBinds; }
    void bound() { ++bound_; }
    void unbound() { --bound_; }

  private:
    // True when the count has reached the Nth, 2Nth … submit, within --fault-times.
    bool countReaches(int every) const;

    const SimulatorOptions& options_;
    std::uint64_t submits_ = 0;
    std::optional<Clock::time_point> stallEnd_;
    int bound_ = 0;
};

}  // namespace smsc
