#pragma once

#include "simulator_options.h"

namespace smsc {

// The faults the simulator plays for tests of a client's recovery, kept for
// the whole run and shared by every connection, so that a limit or a count
// holds across reconnects.
class FaultSchedule {
  public:
    explicit FaultSchedule(const SimulatorOptions& options) : options_(options) {}

    // False while --max-binds connections are bound.
    bool mayBind() const { return options_.maxBinds == 0 || bound_ < options_.maxBinds; }
    void bound() { ++bound_; }
    void unbound() { --bound_; }

  private:
    const SimulatorOptions& options_;
    int bound_ = 0;
};

}  // namespace smsc
